#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "io/http_settings.h"

namespace mirebay {

// The final response of a request, beside its body.
struct ResponseHead {
  long status = 0;
  std::string contentType;  // "" when it had none
  std::string url;          // where the request ended after its redirects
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
  ResponseHead get(const std::string& url, const std::function<void(std::string_view)>& sink,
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
