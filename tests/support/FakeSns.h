#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace mirebay::test {

// An SNS site on loopback, in process, shared by every engine test: scripted pages keyed by
// request target (path and query, exactly as sent), and a log of every request.
class TFakeSns {
 public:
  using THandler = std::function<void(const httplib::Request&, httplib::Response&)>;

  struct TRequest {
    std::string Target;  // path and query as sent
    std::string Host;    // the Host header
    std::string Cookie;  // the Cookie header, "" when none
    std::chrono::steady_clock::time_point Time;
  };

  TFakeSns();
  ~TFakeSns();
  TFakeSns(const TFakeSns&) = delete;
  TFakeSns& operator=(const TFakeSns&) = delete;

  int Port() const { return FPort; }
  // "http://127.0.0.1:PORT"
  std::string Origin() const;
  // Origin() + "/sns/"
  std::string BaseURL() const;

  // A target not scripted answers 404 with an empty body.
  void SetPage(const std::string& ATarget, const std::string& ABody, int AStatus = 200,
               const std::string& AContentType = "text/html; charset=UTF-8");
  void SetHandler(const std::string& ATarget, THandler AHandler);
  void SetRedirect(const std::string& ATarget, const std::string& ALocation, int AStatus = 302);
  // The body sent with Content-Encoding: gzip.
  void SetGzipPage(const std::string& ATarget, const std::string& ABody);
  // Sends the headers with a Content-Length of ADeclaredLength, then APartialBody, then drops
  // the connection.
  void SetDropped(const std::string& ATarget, const std::string& APartialBody,
                  std::size_t ADeclaredLength);

  std::vector<TRequest> Requests() const;
  std::vector<std::string> RequestTargets() const;
  void ClearRequests();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
  int FPort = 0;
};

}  // namespace mirebay::test
