#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "io/http_settings.h"
#include "model/export_error.h"

namespace mirebay {

class ContentDecoder;

// One request in progress, as curl's callbacks see it: the final response's status, content
// codings, Content-Type and Retry-After, its body unpacked, limited and handed to the sink, and
// the times that tell a stuck transfer (the last data, the rate of the current window, the
// start). A failure inside a callback waits here until curl has returned, since it must not
// unwind through curl's C frames.
class HttpTransfer {
 public:
  using Sink = std::function<void(std::string_view)>;

  // url as requested (percent-encoded); it names the request in errors. contentType is set to
  // each response's Content-Type as its headers come, and so holds the final one's from the
  // first piece of its body on.
  HttpTransfer(std::string url, const Sink& sink, ResponseLimit limit, const HttpSettings& settings,
               std::string& contentType);
  ~HttpTransfer();
  HttpTransfer(const HttpTransfer&) = delete;
  HttpTransfer& operator=(const HttpTransfer&) = delete;

  const std::string& url() const { return m_url; }

  // After curl_easy_perform, with the URL it last asked for: throws what the request ended with
  // (the callbacks' failure, RunStopped, curl's failure told as what happened, a server error,
  // an unpacked body cut short); returns when the body is complete.
  void finish(CURLcode code, const char* errorBuffer, std::string_view lastUrl);

  // curl's callbacks, with the transfer as their data.
  static size_t onHeader(char* data, size_t size, size_t count, void* transfer);
  static size_t onBody(char* data, size_t size, size_t count, void* transfer);
  // The connection stands and the request is about to go: the waits for data begin.
  static int onConnected(void* transfer, char*, char*, int, int);
  // Called by curl at least once a second; nonzero aborts the transfer.
  static int onProgress(void* transfer, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

 private:
  using Clock = std::chrono::steady_clock;

  // Runs a callback's work on data; a failure is held for finish(), and false returned.
  bool holdingFailure(void (HttpTransfer::*work)(std::string_view), std::string_view data);
  [[noreturn]] void fail(const std::string& cause, FailureKind kind = FailureKind::Other,
                         std::optional<std::chrono::seconds> askedWait = std::nullopt) const;
  void startResponse(std::string_view statusLine);
  void header(std::string_view line);
  // Every byte as it comes off the wire, before any unpacking.
  void received(std::size_t bytes);
  void startBody();
  // A body in a coding browsers do not know, taken as it is once its first bytes (all of them,
  // when complete) show it is not packed.
  void takeAsItIs(std::string_view piece, bool complete);
  void unpack(std::size_t layer, std::string_view piece);
  void deliver(std::string_view piece);
  void body(std::string_view piece);
  bool shouldAbort();
  std::string silence() const;
  std::string tooSlow(Clock::duration span) const;
  bool isServerError() const { return m_status >= 500 || m_status == 429; }
  [[noreturn]] void failServerError() const;
  std::string tooLarge() const;

  std::string m_url;
  const Sink& m_sink;
  ResponseLimit m_limit;
  const HttpSettings& m_settings;

  // The response being received; a redirect or an interim response starts a new one.
  long m_status = 0;
  std::vector<std::string> m_codings;  // Content-Encoding, in the order they were applied
  std::optional<std::uint64_t> m_contentLength;
  std::string& m_contentType;
  std::optional<std::chrono::seconds> m_retryAfter;
  bool m_bodyStarted = false;
  // The first coding browsers do not know, and the body's first bytes held while they tell
  // whether it is packed all the same.
  std::optional<std::string> m_unknownCoding;
  std::string m_head;
  std::vector<std::unique_ptr<ContentDecoder>> m_decoders;  // the outermost coding first
  std::uint64_t m_delivered = 0;

  const Clock::time_point m_start = Clock::now();
  bool m_connected = false;
  Clock::time_point m_lastData = m_start;
  // The current rate window: since when, and what it has received; none before the first byte.
  std::optional<Clock::time_point> m_windowStart;
  std::uint64_t m_windowBytes = 0;
  bool m_stopped = false;
  std::exception_ptr m_error;
};

}  // namespace mirebay
