#include "io/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

#include "io/http_transfer.h"
#include "model/export_error.h"
#include "model/links.h"
#include "text/ascii.h"
#include "text/message_text.h"

namespace mirebay {

namespace {

struct CurlEasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;

struct CurlSlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlSlist = std::unique_ptr<curl_slist, CurlSlistDeleter>;

using Sink = std::function<void(std::string_view)>;

void initCurlOnce() {
  static std::once_flag once;
  // A throw leaves the flag unset, so the next client tries again.
  std::call_once(once, [] {
    CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (code != CURLE_OK)
      throw ExportError(std::string("HTTP client: curl_global_init failed: ") +
                        curl_easy_strerror(code));
  });
}

// Control characters would split or cut the cookie-file line curl parses (tab, CR, LF, NUL).
bool holdsControl(std::string_view text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

std::string_view trimBlanks(std::string_view text) {
  return trimmedOf(text, " \t");
}

// A cookie name for a message, quoted.
std::string quoteName(std::string_view name) {
  return "\"" + forMessage(name) + "\"";
}

struct Cookie {
  std::string name;
  std::string value;
};

// position counts from 1. Messages name the position and the name, never the value.
Cookie parseCookie(std::size_t position, std::string_view text) {
  std::string where = "HTTP client: cookie " + std::to_string(position);
  std::size_t equals = text.find('=');
  if (equals == std::string_view::npos)
    throw ExportError(where + " is not of the form name=value (no \"=\")");
  std::string_view name = trimBlanks(text.substr(0, equals));
  std::string_view value = trimBlanks(text.substr(equals + 1));
  if (name.empty()) throw ExportError(where + " has an empty name");
  where += " (" + quoteName(name) + ")";
  if (holdsControl(name)) throw ExportError(where + ": the name holds a control character");
  if (holdsControl(value)) throw ExportError(where + ": the value holds a control character");
  return {std::string(name), std::string(value)};
}

// One cookie of curl's store, from its cookie-file line.
struct StoredCookie {
  std::string line;
  bool httpOnly = false;
  std::string domain;  // without "#HttpOnly_" and a leading dot
  bool tailMatch = false;
  std::string path;
  std::string secure;
  std::string expiry;
  std::string name;
  std::string value;
};

std::vector<StoredCookie> storedCookies(CURL* handle) {
  curl_slist* raw = nullptr;
  CURLcode code = curl_easy_getinfo(handle, CURLINFO_COOKIELIST, &raw);
  CurlSlist lines(raw);
  if (code != CURLE_OK)
    throw ExportError(std::string("HTTP client: cannot read the cookie store: ") +
                      curl_easy_strerror(code));
  std::vector<StoredCookie> cookies;
  for (curl_slist* line = lines.get(); line; line = line->next) {
    // domain, tailmatch, path, secure, expiry, name, value
    std::vector<std::string_view> fields;
    std::string_view rest(line->data);
    for (std::size_t tab; (tab = rest.find('\t')) != std::string_view::npos;) {
      fields.push_back(rest.substr(0, tab));
      rest.remove_prefix(tab + 1);
    }
    fields.push_back(rest);
    if (fields.size() < 6) continue;
    std::string_view domain = fields[0];
    const bool httpOnly = domain.starts_with("#HttpOnly_");
    if (httpOnly) domain.remove_prefix(10);
    if (domain.starts_with(".")) domain.remove_prefix(1);
    cookies.push_back({line->data, httpOnly, std::string(domain), fields[1] == "TRUE",
                       std::string(fields[2]), std::string(fields[3]), std::string(fields[4]),
                       std::string(fields[5]), fields.size() > 6 ? std::string(fields[6]) : ""});
  }
  return cookies;
}

}  // namespace

struct HttpClient::Impl {
  CurlEasy handle;
  HttpSettings settings;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  // The Content-Type of the request in progress, or of the last one.
  std::string contentType;
  std::string cookieHost;
  // Names of the given cookies, which keep covering the subdomains when a response renews them.
  std::vector<std::string> ownCookieNames;

  template <typename Value>
  void setOption(CURLoption option, Value value, const char* name) {
    CURLcode code = curl_easy_setopt(handle.get(), option, value);
    if (code != CURLE_OK)
      throw ExportError(std::string("HTTP client: cannot set ") + name + ": " +
                        (errorBuffer[0] ? errorBuffer : curl_easy_strerror(code)));
  }

  void configure() {
    setOption(CURLOPT_ERRORBUFFER, errorBuffer, "CURLOPT_ERRORBUFFER");
    setOption(CURLOPT_NOSIGNAL, 1L, "CURLOPT_NOSIGNAL");
    setOption(CURLOPT_PROTOCOLS_STR, "http,https", "CURLOPT_PROTOCOLS_STR");
    setOption(CURLOPT_REDIR_PROTOCOLS_STR, "http,https", "CURLOPT_REDIR_PROTOCOLS_STR");
    setOption(CURLOPT_FOLLOWLOCATION, 1L, "CURLOPT_FOLLOWLOCATION");
    setOption(CURLOPT_MAXREDIRS, 5L, "CURLOPT_MAXREDIRS");
    setOption(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.limits.waitLimit.count()),
              "CURLOPT_CONNECTTIMEOUT_MS");
    // The waits for data and the rate are timed by HttpTransfer, for messages that say which.
    // gzip is asked for; it and deflate (which servers send unasked) are unpacked there, where
    // any other coding is told by name.
    setOption(CURLOPT_ACCEPT_ENCODING, "gzip", "CURLOPT_ACCEPT_ENCODING");
    setOption(CURLOPT_HTTP_CONTENT_DECODING, 0L, "CURLOPT_HTTP_CONTENT_DECODING");
    if (!settings.userAgent.empty())
      setOption(CURLOPT_USERAGENT, settings.userAgent.c_str(), "CURLOPT_USERAGENT");
    setOption(CURLOPT_SSL_VERIFYPEER, 1L, "CURLOPT_SSL_VERIFYPEER");
    setOption(CURLOPT_SSL_VERIFYHOST, 2L, "CURLOPT_SSL_VERIFYHOST");
    setOption(CURLOPT_HEADERFUNCTION, &HttpTransfer::onHeader, "CURLOPT_HEADERFUNCTION");
    setOption(CURLOPT_WRITEFUNCTION, &HttpTransfer::onBody, "CURLOPT_WRITEFUNCTION");
    setOption(CURLOPT_PREREQFUNCTION, &HttpTransfer::onConnected, "CURLOPT_PREREQFUNCTION");
    setOption(CURLOPT_XFERINFOFUNCTION, &HttpTransfer::onProgress, "CURLOPT_XFERINFOFUNCTION");
    setOption(CURLOPT_NOPROGRESS, 0L, "CURLOPT_NOPROGRESS");
    // Starts the cookie engine with an empty store; responses' cookies are kept from here on.
    setOption(CURLOPT_COOKIEFILE, "", "CURLOPT_COOKIEFILE");
  }

  void addCookies(const std::string& host, const std::vector<std::string>& cookies) {
    if (host.empty() || holdsControl(host) || host.find(' ') != std::string::npos)
      throw ExportError("HTTP client: the cookie host \"" + host +
                        "\" is empty or holds a blank or control character");
    cookieHost = host.starts_with(".") ? host.substr(1) : host;
    for (std::size_t i = 0; i < cookies.size(); ++i) {
      Cookie cookie = parseCookie(i + 1, cookies[i]);
      // Tailmatch TRUE covers the subdomains of a name; curl matches an IP address exactly.
      std::string line = cookieHost + "\tTRUE\t/\tFALSE\t0\t" + cookie.name + "\t" + cookie.value;
      setOption(CURLOPT_COOKIELIST, line.c_str(), "CURLOPT_COOKIELIST");
      if (std::find(ownCookieNames.begin(), ownCookieNames.end(), cookie.name) ==
          ownCookieNames.end())
        ownCookieNames.push_back(std::move(cookie.name));
    }
    if (ownCookieNames.empty()) return;
    // curl drops a cookie line it dislikes without an error; a missing session cookie would
    // otherwise show up only as pages of a signed-out visitor.
    std::vector<StoredCookie> stored = storedCookies(handle.get());
    for (const std::string& name : ownCookieNames)
      if (std::none_of(stored.begin(), stored.end(),
                       [&](const StoredCookie& cookie) { return cookie.name == name; }))
        throw ExportError("HTTP client: cookie " + quoteName(name) +
                          " was refused by the cookie store");
  }

  bool isOwnDomainCookie(const StoredCookie& cookie, bool tailMatch) const {
    return cookie.tailMatch == tailMatch && cookie.path == "/" &&
           equalsAsciiCaseless(cookie.domain, cookieHost);
  }

  // A response that sets one of our names for our host without a Domain attribute makes a
  // host-only cookie, which curl keeps beside ours (it compares the subdomain flag too) and
  // sends as a second value. Same name, domain and path: the response's cookie replaces ours,
  // and keeps covering the subdomains as ours did.
  void renewOwnCookies() {
    if (ownCookieNames.empty()) return;
    std::vector<StoredCookie> stored = storedCookies(handle.get());
    auto isRenewal = [&](const StoredCookie& cookie) {
      return isOwnDomainCookie(cookie, false) &&
             std::find(ownCookieNames.begin(), ownCookieNames.end(), cookie.name) !=
                 ownCookieNames.end();
    };
    std::vector<std::string> renewed;
    for (const StoredCookie& cookie : stored)
      if (isRenewal(cookie)) renewed.push_back(cookie.name);
    if (renewed.empty()) return;
    // curl offers no removal of one cookie: empty the store and put every cookie back, the
    // renewals in place of ours.
    setOption(CURLOPT_COOKIELIST, "ALL", "CURLOPT_COOKIELIST");
    for (const StoredCookie& cookie : stored) {
      if (isRenewal(cookie)) {
        const std::string line = (cookie.httpOnly ? "#HttpOnly_" : "") + cookieHost +
                                 "\tTRUE\t/\t" + cookie.secure + "\t" + cookie.expiry + "\t" +
                                 cookie.name + "\t" + cookie.value;
        setOption(CURLOPT_COOKIELIST, line.c_str(), "CURLOPT_COOKIELIST");
      } else if (!(isOwnDomainCookie(cookie, true) &&
                   std::find(renewed.begin(), renewed.end(), cookie.name) != renewed.end())) {
        setOption(CURLOPT_COOKIELIST, cookie.line.c_str(), "CURLOPT_COOKIELIST");
      }
    }
  }

  ResponseHead perform(const std::string& url, const Sink& sink, ResponseLimit limit) {
    HttpTransfer transfer(encodeUrlForRequest(url), sink, limit, settings, contentType);
    setOption(CURLOPT_HTTPGET, 1L, "CURLOPT_HTTPGET");
    setOption(CURLOPT_URL, transfer.url().c_str(), "CURLOPT_URL");
    for (const CURLoption option :
         {CURLOPT_HEADERDATA, CURLOPT_WRITEDATA, CURLOPT_PREREQDATA, CURLOPT_XFERINFODATA})
      setOption(option, static_cast<void*>(&transfer), "callback data");
    errorBuffer[0] = '\0';
    const CURLcode code = curl_easy_perform(handle.get());
    // Also after a failure: a redirect on the way may have set cookies.
    renewOwnCookies();
    const std::string finalUrl = lastUrl();
    transfer.finish(code, errorBuffer, finalUrl);
    long status = 0;
    curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status);
    return {status, contentType, finalUrl};
  }

  std::string lastUrl() const {
    char* url = nullptr;
    if (curl_easy_getinfo(handle.get(), CURLINFO_EFFECTIVE_URL, &url) != CURLE_OK || !url)
      return {};
    return url;
  }
};

HttpClient::HttpClient(const std::string& cookieHost, const std::vector<std::string>& cookies,
                       HttpSettings settings)
    : m_impl(std::make_unique<Impl>()) {
  m_impl->settings = std::move(settings);
  initCurlOnce();
  m_impl->handle.reset(curl_easy_init());
  if (!m_impl->handle) throw ExportError("HTTP client: curl_easy_init failed");
  m_impl->configure();
  m_impl->addCookies(cookieHost, cookies);
}

HttpClient::~HttpClient() = default;

std::string HttpClient::get(const std::string& url, ResponseLimit limit) {
  std::string body;
  m_impl->perform(
      url, [&body](std::string_view piece) { body.append(piece); }, limit);
  return body;
}

ResponseHead HttpClient::get(const std::string& url, const Sink& sink, ResponseLimit limit) {
  return m_impl->perform(url, sink, limit);
}

std::string HttpClient::effectiveUrl() const {
  return m_impl->lastUrl();
}

const std::string& HttpClient::contentType() const {
  return m_impl->contentType;
}

}  // namespace mirebay
