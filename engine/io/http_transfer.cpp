#include "io/http_transfer.h"

#include <charconv>

#include "io/content_decoder.h"
#include "model/export_error.h"
#include "text/ascii.h"
#include "text/message_text.h"

namespace mirebay {

namespace {

// A server that is down or overloaded: told as a site not answering in time, to be tried again
// later.
constexpr FailureKind kServerErrorKind = FailureKind::Timeout;

std::string describeBytes(std::uint64_t bytes) {
  if (bytes % (1024 * 1024) == 0) return std::to_string(bytes / (1024 * 1024)) + " MiB";
  return std::to_string(bytes) + " bytes";
}

// A header value or curl's message without the blanks and the line break around it.
std::string_view trimmed(std::string_view text) {
  return trimmedOf(text, " \t\r\n");
}

// A span of time in whole seconds, as messages give it.
std::string describeSeconds(std::chrono::nanoseconds span) {
  return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(span).count()) + " s";
}

std::string describeRate(std::uint64_t bytesPerSecond) {
  if (bytesPerSecond % 1024 == 0) return std::to_string(bytesPerSecond / 1024) + " KiB/s";
  return std::to_string(bytesPerSecond) + " bytes/s";
}

// Durations of different types compared without converting a large limit to nanoseconds.
bool longerThan(std::chrono::steady_clock::duration span, std::chrono::milliseconds limit) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(span) > limit;
}

FailureKind failureKind(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
      return FailureKind::Connection;
    case CURLE_OPERATION_TIMEDOUT:
      return FailureKind::Timeout;
    case CURLE_WRITE_ERROR:
      return FailureKind::File;
    default:
      return FailureKind::Other;
  }
}

}  // namespace

HttpTransfer::HttpTransfer(std::string url, const Sink& sink, ResponseLimit limit,
                           const HttpSettings& settings)
    : m_url(std::move(url)), m_sink(sink), m_limit(limit), m_settings(settings) {}

HttpTransfer::~HttpTransfer() = default;

void HttpTransfer::fail(const std::string& cause, FailureKind kind) const {
  throw ExportError("GET " + forMessage(m_url) + " failed: " + cause, kind);
}

void HttpTransfer::startResponse(std::string_view statusLine) {
  m_status = 0;
  m_codings.clear();
  m_contentLength.reset();
  m_bodyStarted = false;
  m_decoders.clear();
  m_delivered = 0;
  // "HTTP/1.1 200 OK", "HTTP/2 200"
  const std::size_t space = statusLine.find(' ');
  if (space != std::string_view::npos) {
    const std::string_view code = statusLine.substr(space + 1, 3);
    std::from_chars(code.data(), code.data() + code.size(), m_status);
  }
}

void HttpTransfer::header(std::string_view line) {
  received(line.size());
  if (startsWithAsciiCaseless(line, "HTTP/")) {
    startResponse(line);
  } else if (startsWithAsciiCaseless(line, "content-encoding:")) {
    // A list, or one header per coding.
    std::string_view list = line.substr(17);
    while (true) {
      const std::size_t comma = list.find(',');
      const std::string_view coding = trimmed(list.substr(0, comma));
      if (!coding.empty() && !equalsAsciiCaseless(coding, "identity"))
        m_codings.emplace_back(coding);
      if (comma == std::string_view::npos) break;
      list.remove_prefix(comma + 1);
    }
  } else if (startsWithAsciiCaseless(line, "content-length:")) {
    const std::string_view digits = trimmed(line.substr(15));
    std::uint64_t length = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), length);
    if (error == std::errc() && end == digits.data() + digits.size()) m_contentLength = length;
  }
}

std::string HttpTransfer::serverErrorCause() const {
  return "the server answered with status " + std::to_string(m_status) +
         (m_status == 429 ? " (too many requests)" : " (a server error)");
}

std::string HttpTransfer::tooLarge() const {
  return "the " + std::string(m_limit.what) + " is larger than its limit of " +
         describeBytes(m_limit.bytes);
}

std::string HttpTransfer::silence() const {
  return "no data from the server for " + describeSeconds(m_settings.waitLimit);
}

std::string HttpTransfer::tooSlow(Clock::duration span) const {
  return "the transfer is slower than " + describeRate(m_settings.minRate) + ": " +
         std::to_string(m_windowBytes) + " bytes in " + describeSeconds(span);
}

// Windows end with the first data after their time is up, so a wait alone is told as one: also
// when data ends a wait longer than the limit before curl's next progress call has seen it.
void HttpTransfer::received(std::size_t bytes) {
  const Clock::time_point now = Clock::now();
  if (m_connected && longerThan(now - m_lastData, m_settings.waitLimit))
    fail(silence(), FailureKind::Timeout);
  m_lastData = now;
  if (m_settings.minRate == 0) return;
  if (!m_windowStart) m_windowStart = now;
  m_windowBytes += bytes;
  const Clock::duration span = now - *m_windowStart;
  if (std::chrono::duration_cast<std::chrono::milliseconds>(span) >= m_settings.rateWindow) {
    const double needed =
        static_cast<double>(m_settings.minRate) * std::chrono::duration<double>(span).count();
    if (static_cast<double>(m_windowBytes) < needed) fail(tooSlow(span), FailureKind::Timeout);
    m_windowStart = now;
    m_windowBytes = 0;
  }
}

// Every coding is unpacked, the one applied last first; a coding that cannot be fails the
// request rather than have its bytes read as text.
void HttpTransfer::startBody() {
  m_bodyStarted = true;
  if (isServerError()) fail(serverErrorCause(), kServerErrorKind);
  for (auto coding = m_codings.rbegin(); coding != m_codings.rend(); ++coding) {
    const std::optional<ContentCoding> known = contentCodingNamed(*coding);
    if (!known)
      fail("the body is sent in the content coding \"" + forMessage(*coding, 100) +
           "\", which cannot be unpacked (gzip and deflate can)");
    m_decoders.push_back(std::make_unique<ContentDecoder>(*known));
  }
  if (m_decoders.empty() && m_contentLength && *m_contentLength > m_limit.bytes)
    fail(tooLarge() + " (" + std::to_string(*m_contentLength) + " bytes announced)");
  if (m_decoders.empty() && m_contentLength && m_limit.checkAnnounced)
    m_limit.checkAnnounced(*m_contentLength);
}

// Unpacks piece through the decoders from layer on, and hands on what comes out.
void HttpTransfer::unpack(std::size_t layer, std::string_view piece) {
  if (layer == m_decoders.size()) return deliver(piece);
  const std::string problem =
      m_decoders[layer]->feed(piece, [&](std::string_view out) { unpack(layer + 1, out); });
  if (!problem.empty()) fail(problem);
}

void HttpTransfer::deliver(std::string_view piece) {
  if (piece.size() > m_limit.bytes - m_delivered) fail(tooLarge());
  m_delivered += piece.size();
  m_sink(piece);
}

void HttpTransfer::body(std::string_view piece) {
  received(piece.size());
  if (!m_bodyStarted) startBody();
  unpack(0, piece);
}

bool HttpTransfer::shouldAbort() {
  if (m_settings.stop.stop_requested()) {
    m_stopped = true;
    return true;
  }
  std::string cause;
  const Clock::time_point now = Clock::now();
  if (m_connected && longerThan(now - m_lastData, m_settings.waitLimit))
    cause = silence();
  else if (longerThan(now - m_start, m_limit.time))
    cause = "the " + std::string(m_limit.what) + " took longer than its limit of " +
            describeSeconds(m_limit.time);
  if (cause.empty()) return false;
  m_error = std::make_exception_ptr(
      ExportError("GET " + forMessage(m_url) + " failed: " + cause, FailureKind::Timeout));
  return true;
}

void HttpTransfer::finish(CURLcode code, const char* errorBuffer) const {
  if (m_error) std::rethrow_exception(m_error);
  if (m_stopped) throw RunStopped();
  if (code == CURLE_OUT_OF_MEMORY && !m_bodyStarted) fail("a response header is too large");
  if (code == CURLE_OPERATION_TIMEDOUT && !m_connected)
    fail("no connection within " + describeSeconds(m_settings.waitLimit), FailureKind::Timeout);
  if (code != CURLE_OK)
    fail(forMessage(trimmed(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code))),
         failureKind(code));
  if (isServerError()) fail(serverErrorCause(), kServerErrorKind);
  for (const auto& decoder : m_decoders)
    if (const std::string problem = decoder->finish(); !problem.empty()) fail(problem);
}

bool HttpTransfer::holdingFailure(void (HttpTransfer::*work)(std::string_view),
                                  std::string_view data) {
  try {
    (this->*work)(data);
    return true;
  } catch (...) {
    m_error = std::current_exception();
    return false;
  }
}

// Taking fewer bytes than offered makes curl abort the transfer.
size_t HttpTransfer::onHeader(char* data, size_t size, size_t count, void* transfer) {
  const size_t length = size * count;
  return static_cast<HttpTransfer*>(transfer)->holdingFailure(&HttpTransfer::header,
                                                              std::string_view(data, length))
             ? length
             : 0;
}

size_t HttpTransfer::onBody(char* data, size_t size, size_t count, void* transfer) {
  const size_t length = size * count;
  if (length == 0) return 0;
  return static_cast<HttpTransfer*>(transfer)->holdingFailure(&HttpTransfer::body,
                                                              std::string_view(data, length))
             ? length
             : 0;
}

int HttpTransfer::onConnected(void* userData, char*, char*, int, int) {
  auto* transfer = static_cast<HttpTransfer*>(userData);
  transfer->m_connected = true;
  transfer->m_lastData = Clock::now();
  return CURL_PREREQFUNC_OK;
}

int HttpTransfer::onProgress(void* transfer, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<HttpTransfer*>(transfer)->shouldAbort() ? 1 : 0;
}

}  // namespace mirebay
