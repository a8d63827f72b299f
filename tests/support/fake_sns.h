#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace mirebay::test {

// The page a target not scripted is answered with: the site's own "not found" page, with its
// navigation and nothing else, so an unscripted list page shows an empty list.
extern const char* const kNotFoundPage;

// An SNS site on loopback, in process, shared by every engine test: scripted pages keyed by
// request target (path and query, exactly as sent), and a log of every request.
class FakeSns {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  struct Request {
    std::string target;     // path and query as sent
    std::string host;       // the Host header
    std::string cookie;     // the Cookie header, "" when none
    std::string userAgent;  // the User-Agent header, "" when none
    std::chrono::steady_clock::time_point time;
    // When the last byte of the answer went to the socket; known for timed pages only.
    std::optional<std::chrono::steady_clock::time_point> answered;
  };

  // Https: served over TLS with a certificate made for the run, signed by itself, which a
  // client that verifies certificates refuses.
  enum class Scheme { Http, Https };

  explicit FakeSns(Scheme scheme = Scheme::Http);
  ~FakeSns();
  FakeSns(const FakeSns&) = delete;
  FakeSns& operator=(const FakeSns&) = delete;

  int port() const { return m_port; }
  // "http://127.0.0.1:PORT" ("https" over TLS)
  std::string origin() const;
  // Origin() + "/sns/"
  std::string baseUrl() const;

  // Pages (text/html) set from here on are sent in charset, which their Content-Type header and
  // meta element both declare: a site that is not in UTF-8.
  void sendPagesIn(const std::string& charset);

  // A target not scripted answers 404 with kNotFoundPage, a whole page that shows nothing.
  void setPage(const std::string& target, const std::string& body, int status = 200,
               const std::string& contentType = "text/html; charset=UTF-8");
  void setHandler(const std::string& target, Handler handler);
  // How setPage writes the pages set after it (text/html ones): a real site's markup shapes.
  void setPageShape(std::function<std::string(const std::string&)> shape);
  // A page whose request notes when its answer ended (Request::answered).
  void setTimedPage(const std::string& target, const std::string& body);
  void setRedirect(const std::string& target, const std::string& location, int status = 302);
  // The body sent as it is with the given headers, whatever its type: never compressed by the
  // server, which compresses text of its own accord.
  void setExactPage(const std::string& target, const std::string& body,
                    const std::string& contentType,
                    const std::vector<std::pair<std::string, std::string>>& headers = {});
  // The body sent with Content-Encoding: gzip.
  void setGzipPage(const std::string& target, const std::string& body);
  // Sends the headers with a Content-Length of declaredLength, then partialBody, then drops
  // the connection.
  void setDropped(const std::string& target, const std::string& partialBody,
                  std::size_t declaredLength);

  // Sends piece after a pause of interval, count times (0: until the client goes away), all
  // as it comes (uncompressed): a slow server.
  void setDrip(const std::string& target, const std::string& piece,
               std::chrono::milliseconds interval, std::size_t count,
               const std::string& contentType = "application/octet-stream");

  // Sends an endless body, chunk after chunk, until the client goes away.
  void setEndless(const std::string& target, const std::string& chunk,
                  const std::string& contentType = "text/html; charset=UTF-8");

  std::vector<Request> requests() const;
  std::vector<std::string> requestTargets() const;
  void clearRequests();

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  Scheme m_scheme;
  int m_port = 0;
};

// UTF-8 text converted to charset (a name iconv knows).
std::string encodedIn(const std::string& charset, const std::string& text);
// data in the gzip format, as a server sends it with Content-Encoding: gzip.
std::string gzip(const std::string& data);
// data in the deflate format, with its zlib wrapper or raw: servers send either with
// Content-Encoding: deflate.
std::string deflated(const std::string& data, bool zlibWrapper);

}  // namespace mirebay::test
