/*
 * Keeps a copy of a web engine cookie store's cookies, following its added and removed signals,
 * and builds the Cookie header value for a URL from that copy. watch switches stores and has the
 * new one replay what it already holds. add and remove keep one entry per cookie identifier and
 * emit cookiesChanged. cookieStringFor filters the list by domain and path.
 */
#include "session_cookie_jar.h"

#include <QWebEngineCookieStore>

namespace mirebay {

namespace {

// An empty domain matches any host. A leading dot matches the bare name or any subdomain: ".a.org"
// covers "a.org" and "x.a.org", but not "ba.org".
bool domainCovers(const QString& cookieDomain, const QString& host) {
  const QString domain = cookieDomain.toLower();
  if (domain.isEmpty()) return true;  // host-only, for the host of the page that set it
  const QString lowerHost = host.toLower();
  if (domain.startsWith('.')) return lowerHost == domain.mid(1) || lowerHost.endsWith(domain);
  return lowerHost == domain;
}

// "/sns" covers "/sns" and "/sns/x" but not "/snsx". A cookie path ending in "/" covers anything
// that begins with it.
bool pathCovers(const QString& cookiePath, const QString& path) {
  if (cookiePath.isEmpty() || cookiePath == "/") return true;
  if (!path.startsWith(cookiePath)) return false;
  return cookiePath.endsWith('/') || path.size() == cookiePath.size() ||
         path[cookiePath.size()] == '/';
}

}  // namespace

SessionCookieJar::SessionCookieJar(QObject* parent) : QObject(parent) {}

void SessionCookieJar::watch(QWebEngineCookieStore* store) {
  if (store == m_store) return;
  if (m_store) disconnect(m_store, nullptr, this, nullptr);
  // Cleared before the new store loads, so no cookie of the old store lingers.
  m_cookies.clear();
  m_store = store;
  connect(store, &QWebEngineCookieStore::cookieAdded, this, &SessionCookieJar::add);
  connect(store, &QWebEngineCookieStore::cookieRemoved, this, &SessionCookieJar::remove);
  store->loadAllCookies();
}

void SessionCookieJar::add(const QNetworkCookie& cookie) {
  // A cookie set again moves to the end, as the store delivers it.
  m_cookies.removeIf([&](const QNetworkCookie& held) { return held.hasSameIdentifier(cookie); });
  m_cookies.append(cookie);
  emit cookiesChanged();
}

void SessionCookieJar::remove(const QNetworkCookie& cookie) {
  m_cookies.removeIf([&](const QNetworkCookie& held) { return held.hasSameIdentifier(cookie); });
  emit cookiesChanged();
}

std::string SessionCookieJar::cookieStringFor(const QUrl& url) const {
  std::string text;
  for (const QNetworkCookie& cookie : m_cookies) {
    if (!domainCovers(cookie.domain(), url.host()) || !pathCovers(cookie.path(), url.path()))
      continue;
    if (!text.empty()) text += "; ";
    text += cookie.name().toStdString() + "=" + cookie.value().toStdString();
  }
  return text;
}

}  // namespace mirebay
