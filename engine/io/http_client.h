#pragma once

#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace mirebay {

// One libcurl easy handle with its cookie store, for one run. Follows at most 5 redirects, only
// http and https, 60 s to connect and 60 s without data, gzip unpacked, certificates verified.
// The body of the final response is delivered whatever its status. A request that cannot be
// completed throws ExportError naming the URL and the cause, never a cookie value.
class HttpClient {
 public:
  // Each "name=value" of cookies becomes a session cookie for cookieHost and its subdomains,
  // path "/", not secure-only; a later name replaces an earlier one.
  // A stop asked for through stop aborts the transfer in progress with RunStopped.
  HttpClient(const std::string& cookieHost, const std::vector<std::string>& cookies,
             std::stop_token stop = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  std::string get(const std::string& url);
  // Streams the body to sink piece by piece as it arrives.
  void get(const std::string& url, const std::function<void(std::string_view)>& sink);
  // Where the last request ended after its redirects.
  std::string effectiveUrl() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace mirebay
