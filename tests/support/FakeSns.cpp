/*
 * Runs a scripted HTTP server for engine tests on a loopback port, in a background thread. Every
 * GET goes through one catch-all handler, which logs the target, Host and Cookie under the mutex,
 * looks up a handler by the exact target, query included, and runs it outside the lock, or answers
 * 404 with an empty body. All the Set methods store closures through SetHandler, so pages can be
 * scripted while the server runs. The constructor binds before it starts the thread, so Port is
 * valid on return, and the destructor waits for the loop to start before stopping it.
 */
#include "FakeSns.h"

#include <httplib.h>
#include <zlib.h>

#include <atomic>
#include <stdexcept>

namespace mirebay::test {

namespace {

// Window bits of 15 + 16 make zlib write a gzip header and trailer. The output is sized by
// deflateBound, so one Z_FINISH call has to end the stream; anything else throws.
std::string Gzip(const std::string& AData) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2 failed");
  std::string out(deflateBound(&stream, AData.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(AData.data()));
  stream.avail_in = static_cast<uInt>(AData.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  int rc = deflate(&stream, Z_FINISH);
  deflateEnd(&stream);
  if (rc != Z_STREAM_END) throw std::runtime_error("deflate failed");
  // Trims the buffer to the bytes actually written.
  out.resize(stream.total_out);
  return out;
}

}  // namespace

struct TFakeSns::TImpl {
  httplib::Server Server;
  std::thread Thread;
  // Set when listen_after_bind returns for any reason, so the destructor's wait cannot spin
  // forever on a loop that failed.
  std::atomic<bool> LoopEnded{false};
  mutable std::mutex Mutex;
  std::map<std::string, THandler> Handlers;
  std::vector<TRequest> Log;
};

TFakeSns::TFakeSns() : FImpl(std::make_unique<TImpl>()) {
  auto handle = [this](const httplib::Request& ARequest, httplib::Response& AResponse) {
    // Copied out under the lock so a slow handler never holds the mutex while other requests are
    // logged or scripted.
    THandler handler;
    {
      std::lock_guard lock(FImpl->Mutex);
      FImpl->Log.push_back({ARequest.target, ARequest.get_header_value("Host"),
                            ARequest.get_header_value("Cookie"), std::chrono::steady_clock::now()});
      auto found = FImpl->Handlers.find(ARequest.target);
      if (found != FImpl->Handlers.end()) handler = found->second;
    }
    if (handler) {
      handler(ARequest, AResponse);
    } else {
      AResponse.status = 404;
      AResponse.set_content("", "text/html");
    }
  };
  // The pattern matches every path; choosing the page by full target, query included, happens in
  // handle.
  FImpl->Server.Get(".*", handle);
  // Without it every response waits out a delayed ACK between headers and body.
  FImpl->Server.set_tcp_nodelay(true);
  FPort = FImpl->Server.bind_to_any_port("127.0.0.1");
  // Throws here so no test runs against a server with no port.
  if (FPort <= 0) throw std::runtime_error("fake SNS: cannot bind a loopback port");
  FImpl->Thread = std::thread([this] {
    FImpl->Server.listen_after_bind();
    FImpl->LoopEnded = true;
  });
  // Bound already: connections queue until the loop runs.
}

TFakeSns::~TFakeSns() {
  // stop() does nothing before the loop has started, and the loop would then never end.
  while (!FImpl->Server.is_running() && !FImpl->LoopEnded) std::this_thread::yield();
  FImpl->Server.stop();
  if (FImpl->Thread.joinable()) FImpl->Thread.join();
}

std::string TFakeSns::Origin() const {
  return "http://127.0.0.1:" + std::to_string(FPort);
}
std::string TFakeSns::BaseURL() const {
  return Origin() + "/sns/";
}

void TFakeSns::SetHandler(const std::string& ATarget, THandler AHandler) {
  std::lock_guard lock(FImpl->Mutex);
  FImpl->Handlers[ATarget] = std::move(AHandler);
}

void TFakeSns::SetPage(const std::string& ATarget, const std::string& ABody, int AStatus,
                       const std::string& AContentType) {
  // Captures by value so the closure outlives the caller's strings.
  SetHandler(ATarget, [=](const httplib::Request&, httplib::Response& AResponse) {
    AResponse.status = AStatus;
    AResponse.set_content(ABody, AContentType.c_str());
  });
}

void TFakeSns::SetRedirect(const std::string& ATarget, const std::string& ALocation, int AStatus) {
  SetHandler(ATarget, [=](const httplib::Request&, httplib::Response& AResponse) {
    AResponse.status = AStatus;
    AResponse.set_header("Location", ALocation);
    AResponse.set_content("redirect", "text/plain");
  });
}

void TFakeSns::SetGzipPage(const std::string& ATarget, const std::string& ABody) {
  std::string packed = Gzip(ABody);
  // Compressed once here, not on every request.
  SetHandler(ATarget, [packed](const httplib::Request&, httplib::Response& AResponse) {
    AResponse.set_header("Content-Encoding", "gzip");
    AResponse.set_content(packed, "text/html; charset=UTF-8");
  });
}

void TFakeSns::SetDropped(const std::string& ATarget, const std::string& APartialBody,
                          std::size_t ADeclaredLength) {
  SetHandler(ATarget, [=](const httplib::Request&, httplib::Response& AResponse) {
    // The declared length becomes the Content-Length. The provider writes what is left of
    // APartialBody from AOffset; e.g. "<li>" with 1000 declared: the first call writes 4 bytes,
    // the call at offset 4 returns false and the connection ends 996 bytes short.
    AResponse.set_content_provider(
        ADeclaredLength, "application/octet-stream",
        [APartialBody](std::size_t AOffset, std::size_t, httplib::DataSink& ASink) {
          if (AOffset < APartialBody.size()) {
            ASink.write(APartialBody.data() + AOffset, APartialBody.size() - AOffset);
            return true;
          }
          return false;  // drops the connection before the declared length
        });
  });
}

std::vector<TFakeSns::TRequest> TFakeSns::Requests() const {
  std::lock_guard lock(FImpl->Mutex);
  // Returns a copy so callers can read it while requests keep arriving.
  return FImpl->Log;
}

std::vector<std::string> TFakeSns::RequestTargets() const {
  std::vector<std::string> targets;
  for (const TRequest& request : Requests()) targets.push_back(request.Target);
  return targets;
}

void TFakeSns::ClearRequests() {
  std::lock_guard lock(FImpl->Mutex);
  FImpl->Log.clear();
}

}  // namespace mirebay::test
