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
constexpr std::uint64_t kDefaultMinRate = 1024;
constexpr std::chrono::seconds kDefaultRateWindow{60};

// What a client is given besides its cookies.
struct HttpSettings {
  // For connecting, and for each wait for data.
  std::chrono::milliseconds waitLimit = kDefaultWaitLimit;
  // The slowest transfer kept: one that receives fewer than minRate bytes a second (as sent,
  // headers included) over rateWindow fails as timed out; 0 sets no floor. The windows begin
  // with the response's first byte: the wait for it is timed by waitLimit alone.
  std::uint64_t minRate = kDefaultMinRate;
  std::chrono::milliseconds rateWindow = kDefaultRateWindow;
  // Sent as the User-Agent header when not empty.
  std::string userAgent;
  // A stop asked for aborts the transfer in progress with RunStopped.
  std::stop_token stop;
};

// The most a response body may hold once unpacked, what the body is ("page", "image") for the
// error, and the longest the whole request may take, redirects included.
struct ResponseLimit {
  std::uint64_t bytes = std::numeric_limits<std::uint64_t>::max();
  std::string_view what = "response body";
  std::chrono::milliseconds time = std::chrono::milliseconds::max();
  // When set, is shown the length a body sent without content coding announces, before any of
  // it is delivered, and may refuse it by throwing.
  std::function<void(std::uint64_t)> checkAnnounced{};
};

// One libcurl easy handle with its cookie store, for one run. Follows at most 5 redirects, only
// http and https, certificates verified (one refused is a Certificate failure). A body sent with
// the gzip or deflate content coding is unpacked; one in a coding browsers unpack too (br, zstd)
// fails the request, since its bytes would be read as text; one in a coding browsers do not know
// is taken as it is, as they take it, unless it looks packed. The body of the final response is
// delivered whatever its status, except that a server error (5xx) or 429 Too Many Requests is a
// ServerBusy failure of the request, carrying the wait its Retry-After asks for. Characters that
// may not stand in a URL are percent-encoded first, as a browser does. A request that cannot be
// completed throws ExportError naming the URL and the cause, never a cookie value.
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

  std::string get(const std::string& url, ResponseLimit limit = {});
  // Streams the body to sink piece by piece as it arrives.
  void get(const std::string& url, const std::function<void(std::string_view)>& sink,
           ResponseLimit limit = {});
  // Where the last request ended after its redirects.
  std::string effectiveUrl() const;
  // The Content-Type header of the final response of the request in progress (known from the
  // first piece of its body on) or of the last one; "" when it had none.
  const std::string& contentType() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace mirebay
