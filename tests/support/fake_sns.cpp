/*
 * Serves scripted HTTP or HTTPS pages on a loopback port from a background thread, and records
 * each request it gets. The constructor binds the port and starts the listening loop. Every GET
 * goes to one lambda, which logs the request and looks up a handler by its exact target under the
 * shared mutex, then runs that handler outside the lock. Each set* method builds a handler that
 * captures its page by value, so later changes to page shape or charset leave earlier pages as
 * they were.
 */
#include "fake_sns.h"

#include <httplib.h>
#include <iconv.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <zlib.h>

#include <atomic>
#include <stdexcept>

namespace mirebay::test {

namespace {

// Compresses all of data in one deflate call; as zlib defines windowBits, 15 gives the zlib
// wrapper, -15 raw deflate and 15 + 16 gzip.
std::string compressed(const std::string& data, int windowBits) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) !=
      Z_OK)
    throw std::runtime_error("deflateInit2 failed");
  // deflateBound is the most the output can need, so one Z_FINISH call has room to end the stream;
  // anything but Z_STREAM_END means it did not.
  std::string out(deflateBound(&stream, data.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  int rc = deflate(&stream, Z_FINISH);
  deflateEnd(&stream);
  if (rc != Z_STREAM_END) throw std::runtime_error("deflate failed");
  out.resize(stream.total_out);
  return out;
}

// Lets unique_ptr free the OpenSSL objects with their own free functions on every throw path
// below.
struct KeyDeleter {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateDeleter {
  void operator()(X509* certificate) const { X509_free(certificate); }
};

// A server over TLS with a key and a certificate for 127.0.0.1, valid for a day, signed by
// itself; the server holds references of its own to both.
std::unique_ptr<httplib::Server> selfSignedServer() {
  std::unique_ptr<EVP_PKEY, KeyDeleter> key(EVP_EC_gen("P-256"));
  std::unique_ptr<X509, CertificateDeleter> certificate(X509_new());
  if (!key || !certificate) throw std::runtime_error("fake SNS: cannot make a key");
  // X.509 version numbers count from zero, so 2 makes a v3 certificate.
  X509_set_version(certificate.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 1);
  X509_gmtime_adj(X509_getm_notBefore(certificate.get()), 0);
  X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 24 * 3600);
  X509_set_pubkey(certificate.get(), key.get());
  X509_NAME* name = X509_get_subject_name(certificate.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  // Issuer and subject are the same name, and the certificate is signed with its own key below.
  X509_set_issuer_name(certificate.get(), name);
  if (X509_sign(certificate.get(), key.get(), EVP_sha256()) == 0)
    throw std::runtime_error("fake SNS: cannot sign the certificate");
  // Built while key and certificate are alive; the unique_ptrs drop only this function's
  // references when it returns.
  auto server = std::make_unique<httplib::SSLServer>(certificate.get(), key.get());
  if (!server->is_valid()) throw std::runtime_error("fake SNS: the TLS server is not valid");
  return server;
}

}  // namespace

const char* const kNotFoundPage =
    "<html>\n<head><title>404 Not Found</title></head>\n<body>\n<ul class=\"nav\">\n"
    "<li><a href=\"./?m=pc&amp;a=page_fh_diary_list\">日記</a></li>\n"
    "<li><a href=\"./?m=pc&amp;a=page_fh_album_list\">アルバム</a></li>\n</ul>\n"
    "<h1>Not Found</h1>\n</body>\n</html>\n";

// Converts from UTF-8 to charset in one iconv pass, throwing if iconv_open does not know the pair
// or any character fails to convert.
std::string encodedIn(const std::string& charset, const std::string& text) {
  // Closes the handle on every way out, the throws included; -1 is what iconv_open returns on
  // failure.
  struct Converter {
    iconv_t handle;
    ~Converter() {
      if (handle != reinterpret_cast<iconv_t>(-1)) iconv_close(handle);
    }
  } converter{iconv_open(charset.c_str(), "UTF-8")};
  if (converter.handle == reinterpret_cast<iconv_t>(-1))
    throw std::runtime_error("fake SNS: no converter to " + charset);
  // Room for four output bytes per input byte plus 16; the unused tail is cut off at the end.
  std::string out(text.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char* next = out.data();
  std::size_t outLeft = out.size();
  const std::size_t result = iconv(converter.handle, &in, &inLeft, &next, &outLeft);
  // With no input, iconv writes whatever sequence returns a stateful encoding to its initial shift
  // state.
  const std::size_t ended = iconv(converter.handle, nullptr, nullptr, &next, &outLeft);
  if (result == static_cast<std::size_t>(-1) || ended == static_cast<std::size_t>(-1))
    throw std::runtime_error("fake SNS: the text is not all in " + charset);
  out.resize(out.size() - outLeft);
  return out;
}

std::string gzip(const std::string& data) {
  return compressed(data, 15 + 16);
}

std::string deflated(const std::string& data, bool zlibWrapper) {
  return compressed(data, zlibWrapper ? 15 : -15);
}

// handlers, log, pageShape and pageCharset are read on the server thread and written on the
// test's, so every access holds mutex.
struct FakeSns::Impl {
  std::unique_ptr<httplib::Server> server;
  std::thread thread;
  std::atomic<bool> loopEnded{false};
  mutable std::mutex mutex;
  std::map<std::string, Handler> handlers;
  std::vector<Request> log;
  std::function<std::string(const std::string&)> pageShape;
  std::string pageCharset;
};

FakeSns::FakeSns(Scheme scheme) : m_impl(std::make_unique<Impl>()), m_scheme(scheme) {
  m_impl->server =
      scheme == Scheme::Https ? selfSignedServer() : std::make_unique<httplib::Server>();
  auto handle = [this](const httplib::Request& request, httplib::Response& response) {
    // Copied under the lock and called after it, so a slow or sleeping handler blocks neither the
    // logging of other requests nor setHandler.
    Handler handler;
    {
      std::lock_guard lock(m_impl->mutex);
      // Logged before it is answered, with its arrival time; answered stays empty unless a timed
      // page sets it.
      m_impl->log.push_back({request.target,
                             request.get_header_value("Host"),
                             request.get_header_value("Cookie"),
                             request.get_header_value("User-Agent"),
                             std::chrono::steady_clock::now(),
                             {}});
      // The key is the whole target, so "/sns/?m=pc&a=x" and "/sns/?a=x&m=pc" are different pages.
      auto found = m_impl->handlers.find(request.target);
      if (found != m_impl->handlers.end()) handler = found->second;
    }
    if (handler) {
      handler(request, response);
    } else {
      response.status = 404;
      response.set_content(kNotFoundPage, "text/html");
    }
  };
  m_impl->server->Get(".*", handle);
  // Without it every response waits out a delayed ACK between headers and body.
  m_impl->server->set_tcp_nodelay(true);
  // Binding here, on the caller's thread, makes port() and origin() usable as soon as the
  // constructor returns.
  m_port = m_impl->server->bind_to_any_port("127.0.0.1");
  if (m_port <= 0) throw std::runtime_error("fake SNS: cannot bind a loopback port");
  m_impl->thread = std::thread([this] {
    m_impl->server->listen_after_bind();
    // Set even when listen_after_bind fails at once, so the destructor's wait still ends.
    m_impl->loopEnded = true;
  });
  // Bound already: connections queue until the loop runs.
}

FakeSns::~FakeSns() {
  // stop() does nothing before the loop has started, and the loop would then never end.
  while (!m_impl->server->is_running() && !m_impl->loopEnded) std::this_thread::yield();
  m_impl->server->stop();
  if (m_impl->thread.joinable()) m_impl->thread.join();
}

std::string FakeSns::origin() const {
  return std::string(m_scheme == Scheme::Https ? "https" : "http") +
         "://127.0.0.1:" + std::to_string(m_port);
}
std::string FakeSns::baseUrl() const {
  return origin() + "/sns/";
}

// Replaces any handler already set for target; a request in progress keeps the copy it took.
void FakeSns::setHandler(const std::string& target, Handler handler) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->handlers[target] = std::move(handler);
}

void FakeSns::setPageShape(std::function<std::string(const std::string&)> shape) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->pageShape = std::move(shape);
}

void FakeSns::sendPagesIn(const std::string& charset) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->pageCharset = charset;
}

// Shape and charset are read at this call, so later calls to setPageShape or sendPagesIn leave
// this page unchanged.
void FakeSns::setPage(const std::string& target, const std::string& body, int status,
                      const std::string& contentType) {
  std::string sent = body;
  std::string type = contentType;
  std::string charset;
  {
    std::lock_guard lock(m_impl->mutex);
    charset = m_impl->pageCharset;
    // Only text/html bodies are reshaped, and before conversion, so the shape works on UTF-8 text.
    if (m_impl->pageShape && type.starts_with("text/html")) sent = m_impl->pageShape(sent);
  }
  if (!charset.empty() && type.starts_with("text/html")) {
    // Rewrites each declaration written exactly as charset="UTF-8", 15 characters, e.g. to
    // charset="Shift_JIS"; other spellings stay.
    for (std::size_t at; (at = sent.find("charset=\"UTF-8\"")) != std::string::npos;)
      sent.replace(at, 15, "charset=\"" + charset + "\"");
    sent = encodedIn(charset, sent);
    // The whole Content-Type is replaced, dropping whatever charset contentType named.
    type = "text/html; charset=" + charset;
  }
  setHandler(target, [=](const httplib::Request&, httplib::Response& response) {
    response.status = status;
    response.set_content(sent, type.c_str());
  });
}

void FakeSns::setTimedPage(const std::string& target, const std::string& body) {
  setHandler(target, [this, body](const httplib::Request&, httplib::Response& response) {
    // With the length known, the response carries a Content-Length and the provider is asked for
    // ranges of body.
    response.set_content_provider(
        body.size(), "text/html; charset=UTF-8",
        [this, body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
          sink.write(body.data() + offset, length);
          // Only the call whose range reaches the end of body stamps the time.
          if (offset + length == body.size()) {
            // Requests come one at a time: the one answered is the last one logged.
            std::lock_guard lock(m_impl->mutex);
            m_impl->log.back().answered = std::chrono::steady_clock::now();
          }
          return true;
        });
  });
}

void FakeSns::setRedirect(const std::string& target, const std::string& location, int status) {
  setHandler(target, [=](const httplib::Request&, httplib::Response& response) {
    response.status = status;
    response.set_header("Location", location);
    // The status and Location header do the redirect; this short text is the body a client sees if
    // it does not follow.
    response.set_content("redirect", "text/plain");
  });
}

void FakeSns::setExactPage(const std::string& target, const std::string& body,
                           const std::string& contentType,
                           const std::vector<std::pair<std::string, std::string>>& headers) {
  setHandler(target, [=](const httplib::Request&, httplib::Response& response) {
    for (const auto& [name, value] : headers) response.set_header(name, value);
    // A body of known length from a provider is the one kind the server sends unchanged; one of
    // no length it would never send.
    if (body.empty()) return response.set_content(body, contentType.c_str());
    response.set_content_provider(
        body.size(), contentType.c_str(),
        [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
          return sink.write(body.data() + offset, length);
        });
  });
}

void FakeSns::setGzipPage(const std::string& target, const std::string& body) {
  std::string packed = gzip(body);
  setHandler(target, [packed](const httplib::Request&, httplib::Response& response) {
    response.set_header("Content-Encoding", "gzip");
    response.set_content(packed, "text/html; charset=UTF-8");
  });
}

void FakeSns::setDropped(const std::string& target, const std::string& partialBody,
                         std::size_t declaredLength) {
  // E.g. partialBody of 100 bytes and declaredLength 1000: the headers promise 1000 bytes, 100
  // arrive, then the connection drops.
  setHandler(target, [=](const httplib::Request&, httplib::Response& response) {
    response.set_content_provider(
        declaredLength, "application/octet-stream",
        [partialBody](std::size_t offset, std::size_t, httplib::DataSink& sink) {
          // The first call, at offset 0, writes all of partialBody; the next one starts at its end
          // and fails.
          if (offset < partialBody.size()) {
            sink.write(partialBody.data() + offset, partialBody.size() - offset);
            return true;
          }
          return false;  // drops the connection before the declared length
        });
  });
}

void FakeSns::setDrip(const std::string& target, const std::string& piece,
                      std::chrono::milliseconds interval, std::size_t count,
                      const std::string& contentType) {
  setHandler(target, [=](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider(contentType,
                                          [=](std::size_t offset, httplib::DataSink& sink) {
                                            // offset counts bytes already written: with a 5-byte
                                            // piece and count 3 the body ends at offset 15; with
                                            // count 0 this never passes.
                                            if (count > 0 && offset >= count * piece.size()) {
                                              sink.done();
                                              return true;
                                            }
                                            // The pause comes before each piece, the first one
                                            // included.
                                            std::this_thread::sleep_for(interval);
                                            return sink.write(piece.data(), piece.size());
                                          });
  });
}

void FakeSns::setEndless(const std::string& target, const std::string& chunk,
                         const std::string& contentType) {
  setHandler(target, [=](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider(contentType,
                                          [chunk](std::size_t, httplib::DataSink& sink) {
                                            // Never calls done, so the body ends only when a write
                                            // fails once the client has gone.
                                            return sink.write(chunk.data(), chunk.size());
                                          });
  });
}

std::vector<FakeSns::Request> FakeSns::requests() const {
  std::lock_guard lock(m_impl->mutex);
  // A copy, so a test can read it while the server goes on logging.
  return m_impl->log;
}

std::vector<std::string> FakeSns::requestTargets() const {
  std::vector<std::string> targets;
  for (const Request& request : requests()) targets.push_back(request.target);
  return targets;
}

void FakeSns::clearRequests() {
  std::lock_guard lock(m_impl->mutex);
  m_impl->log.clear();
}

}  // namespace mirebay::test
