#include "io/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <exception>
#include <mutex>

#include "model/export_error.h"
#include "text/ascii.h"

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

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// Control characters would split or cut the cookie-file line curl parses (tab, CR, LF, NUL).
bool holdsControl(std::string_view text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A cookie name for a message: quoted, control characters shown as \xNN.
std::string quoteName(std::string_view name) {
  static const char digits[] = "0123456789ABCDEF";
  std::string quoted = "\"";
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) {
      quoted += "\\x";
      quoted += digits[c >> 4];
      quoted += digits[c & 0xF];
    } else {
      quoted += static_cast<char>(c);
    }
  }
  return quoted + "\"";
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
  std::string domain;  // without "#HttpOnly_" and a leading dot
  bool tailMatch = false;
  std::string path;
  std::string name;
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
    if (domain.starts_with("#HttpOnly_")) domain.remove_prefix(10);
    if (domain.starts_with(".")) domain.remove_prefix(1);
    cookies.push_back({line->data, std::string(domain), fields[1] == "TRUE", std::string(fields[2]),
                       std::string(fields[5])});
  }
  return cookies;
}

// What the write callback needs; an exception from the sink waits here until curl has
// returned, since it must not unwind through curl's C frames.
struct Transfer {
  const Sink* sink = nullptr;
  std::exception_ptr error;
};

size_t writeToSink(char* data, size_t size, size_t count, void* userData) {
  auto* transfer = static_cast<Transfer*>(userData);
  size_t length = size * count;
  if (length == 0) return 0;
  try {
    (*transfer->sink)(std::string_view(data, length));
  } catch (...) {
    transfer->error = std::current_exception();
    return 0;  // fewer bytes than offered: curl aborts with CURLE_WRITE_ERROR
  }
  return length;
}

FailureKind failureKind(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
      return FailureKind::Connection;
    case CURLE_OPERATION_TIMEDOUT:
      return FailureKind::Timeout;
    case CURLE_WRITE_ERROR:
      return FailureKind::File;
    default:
      return FailureKind::Other;
  }
}

// Called by curl at least once a second during a transfer; nonzero aborts it.
int abortWhenStopped(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::stop_token*>(stop)->stop_requested() ? 1 : 0;
}

}  // namespace

struct HttpClient::Impl {
  CurlEasy handle;
  std::stop_token stop;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  std::string cookieHost;
  // Names of the given cookies that no response has replaced yet.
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
    setOption(CURLOPT_CONNECTTIMEOUT, 60L, "CURLOPT_CONNECTTIMEOUT");
    // Less than 1 byte/s for 60 s: a stalled request ends, a long live download does not.
    setOption(CURLOPT_LOW_SPEED_LIMIT, 1L, "CURLOPT_LOW_SPEED_LIMIT");
    setOption(CURLOPT_LOW_SPEED_TIME, 60L, "CURLOPT_LOW_SPEED_TIME");
    setOption(CURLOPT_ACCEPT_ENCODING, "gzip", "CURLOPT_ACCEPT_ENCODING");
    setOption(CURLOPT_SSL_VERIFYPEER, 1L, "CURLOPT_SSL_VERIFYPEER");
    setOption(CURLOPT_SSL_VERIFYHOST, 2L, "CURLOPT_SSL_VERIFYHOST");
    setOption(CURLOPT_WRITEFUNCTION, &writeToSink, "CURLOPT_WRITEFUNCTION");
    setOption(CURLOPT_XFERINFOFUNCTION, &abortWhenStopped, "CURLOPT_XFERINFOFUNCTION");
    setOption(CURLOPT_XFERINFODATA, static_cast<void*>(&stop), "CURLOPT_XFERINFODATA");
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
  // sends as a second value. Same name, domain and path: the response's cookie replaces ours.
  void dropReplacedCookies() {
    if (ownCookieNames.empty()) return;
    std::vector<StoredCookie> stored = storedCookies(handle.get());
    std::vector<std::string> replaced;
    for (const StoredCookie& cookie : stored)
      if (isOwnDomainCookie(cookie, false) &&
          std::find(ownCookieNames.begin(), ownCookieNames.end(), cookie.name) !=
              ownCookieNames.end())
        replaced.push_back(cookie.name);
    if (replaced.empty()) return;
    // curl offers no removal of one cookie: empty the store and put back all the others.
    setOption(CURLOPT_COOKIELIST, "ALL", "CURLOPT_COOKIELIST");
    for (const StoredCookie& cookie : stored) {
      bool isReplaced = isOwnDomainCookie(cookie, true) &&
                        std::find(replaced.begin(), replaced.end(), cookie.name) != replaced.end();
      if (!isReplaced) setOption(CURLOPT_COOKIELIST, cookie.line.c_str(), "CURLOPT_COOKIELIST");
    }
    std::erase_if(ownCookieNames, [&](const std::string& name) {
      return std::find(replaced.begin(), replaced.end(), name) != replaced.end();
    });
  }

  void perform(const std::string& url, const Sink& sink) {
    Transfer transfer;
    transfer.sink = &sink;
    setOption(CURLOPT_HTTPGET, 1L, "CURLOPT_HTTPGET");
    setOption(CURLOPT_URL, url.c_str(), "CURLOPT_URL");
    setOption(CURLOPT_WRITEDATA, static_cast<void*>(&transfer), "CURLOPT_WRITEDATA");
    errorBuffer[0] = '\0';
    CURLcode code = curl_easy_perform(handle.get());
    // Also after a failure: a redirect on the way may have set cookies.
    dropReplacedCookies();
    if (transfer.error) std::rethrow_exception(transfer.error);
    if (code == CURLE_ABORTED_BY_CALLBACK && stop.stop_requested()) throw RunStopped();
    if (code != CURLE_OK) {
      std::string cause = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
      while (!cause.empty() && (cause.back() == '\n' || cause.back() == '\r')) cause.pop_back();
      throw ExportError("GET " + url + " failed: " + cause, failureKind(code));
    }
  }
};

HttpClient::HttpClient(const std::string& cookieHost, const std::vector<std::string>& cookies,
                       std::stop_token stop)
    : m_impl(std::make_unique<Impl>()) {
  m_impl->stop = std::move(stop);
  initCurlOnce();
  m_impl->handle.reset(curl_easy_init());
  if (!m_impl->handle) throw ExportError("HTTP client: curl_easy_init failed");
  m_impl->configure();
  m_impl->addCookies(cookieHost, cookies);
}

HttpClient::~HttpClient() = default;

std::string HttpClient::get(const std::string& url) {
  std::string body;
  m_impl->perform(url, [&body](std::string_view piece) { body.append(piece); });
  return body;
}

void HttpClient::get(const std::string& url, const Sink& sink) {
  m_impl->perform(url, sink);
}

std::string HttpClient::effectiveUrl() const {
  char* url = nullptr;
  if (curl_easy_getinfo(m_impl->handle.get(), CURLINFO_EFFECTIVE_URL, &url) != CURLE_OK || !url)
    return {};
  return url;
}

}  // namespace mirebay
