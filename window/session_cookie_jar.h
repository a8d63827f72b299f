#pragma once

#include <QList>
#include <QNetworkCookie>
#include <QObject>
#include <QUrl>
#include <string>

class QWebEngineCookieStore;

namespace mirebay {

// The browser profile's cookies as its store delivers them, HttpOnly ones included (a page's
// document.cookie never shows those).
class SessionCookieJar final : public QObject {
  Q_OBJECT

 public:
  explicit SessionCookieJar(QObject* parent = nullptr);

  // Follows store from now on, after loading the cookies it already holds.
  void watch(QWebEngineCookieStore* store);

  // "name=value; ..." of the cookies the browser would send to url (domain covering its host,
  // path covering its path), in the order the store delivered them.
  std::string cookieStringFor(const QUrl& url) const;

 signals:
  void cookiesChanged();

 private:
  void add(const QNetworkCookie& cookie);
  void remove(const QNetworkCookie& cookie);

  QList<QNetworkCookie> m_cookies;
  QWebEngineCookieStore* m_store = nullptr;
};

}  // namespace mirebay
