#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mirebay {

// One libcurl easy handle with its cookie store, for one run. Follows at most 5 redirects, only
// http and https, 60 s to connect and 60 s without data, gzip unpacked, certificates verified.
// The body of the final response is delivered whatever its status. A request that cannot be
// completed throws TExportError naming the URL and the cause, never a cookie value.
class THttpClient {
 public:
  // Each "name=value" of ACookies becomes a session cookie for ACookieHost and its subdomains,
  // path "/", not secure-only; a later name replaces an earlier one.
  THttpClient(const std::string& ACookieHost, const std::vector<std::string>& ACookies);
  ~THttpClient();
  THttpClient(const THttpClient&) = delete;
  THttpClient& operator=(const THttpClient&) = delete;

  std::string Get(const std::string& AURL);
  // Streams the body to ASink piece by piece as it arrives.
  void Get(const std::string& AURL, const std::function<void(std::string_view)>& ASink);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

}  // namespace mirebay
