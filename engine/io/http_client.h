#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace mirebay {

constexpr std::chrono::seconds kDefaultWaitLimit{60};

// What a client is given besides its cookies.
struct HttpSettings {
  // For connecting, and for each wait for data; a transfer that keeps receiving is never cut off.
  std::chrono::milliseconds waitLimit = kDefaultWaitLimit;
  // Sent as the User-Agent header when not empty.
  std::string userAgent;
  // A stop asked for aborts the transfer in progress with RunStopped.
  std::stop_token stop;
};

// The most a response body may hold once unpacked, and what the body is ("page", "image"), for
// the error.
struct BodyLimit {
  std::uint64_t bytes = std::numeric_limits<std::uint64_t>::max();
  std::string_view what = "response body";
  // When set, is shown the length a body sent without content coding announces, before any of
  // it is delivered, and may refuse it by throwing.
  std::function<void(std::uint64_t)> checkAnnounced{};
};

// One libcurl easy handle with its cookie store, for one run. Follows at most 5 redirects, only
// http and https, certificates verified. A body sent with the gzip content coding is unpacked;
// any other coding is left as it came. The body of the final response is delivered whatever its
// status, except that a server error (5xx) or 429 Too Many Requests is a failure of the request.
// Characters that may not stand in a URL are percent-encoded first, as a browser does. A request
// that cannot be completed throws ExportError naming the URL and the cause, never a cookie value.
class HttpClient {
 public:
  // Each "name=value" of cookies becomes a session cookie for cookieHost and its subdomains,
  // path "/", not secure-only; a later name replaces an earlier one. A response that renews one
  // of them for the host alone renews it for the subdomains too.
  HttpClient(const std::string& cookieHost, const std::vector<std::string>& cookies,
             HttpSettings settings = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  std::string get(const std::string& url, BodyLimit limit = {});
  // Streams the body to sink piece by piece as it arrives.
  void get(const std::string& url, const std::function<void(std::string_view)>& sink,
           BodyLimit limit = {});
  // Where the last request ended after its redirects.
  std::string effectiveUrl() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace mirebay
