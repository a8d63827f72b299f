#include "io/http_transfer.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <utility>

#include "io/content_decoder.h"
#include "model/export_error.h"
#include "text/ascii.h"
#include "text/message_text.h"
#include "text/url_parts.h"

namespace mirebay {

namespace {

// How much of a body in a coding browsers do not know is looked at before it is taken as it is.
constexpr std::size_t kSniffBytes = 512;
// Longer than any wait a site could mean, short enough for every clock and duration type.
constexpr std::chrono::seconds kLongestWaitTold = std::chrono::hours(24 * 365);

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

// A certificate refused (the site's, or the store it is checked against) does not pass by
// waiting. curl's text names it also where the handshake failed over a certificate.
bool isCertificateFailure(CURLcode code, std::string_view curlText) {
  switch (code) {
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CERTPROBLEM:
      return true;
    case CURLE_SSL_CONNECT_ERROR:
      return findAsciiCaseless(curlText, "certificate") != std::string_view::npos;
    default:
      return false;
  }
}

FailureKind failureKind(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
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

// Whether a Content-Type says the body is text; a page that says nothing is taken for one.
bool isTextType(std::string_view contentType) {
  return contentType.empty() || startsWithAsciiCaseless(contentType, "text/") ||
         findAsciiCaseless(contentType, "xml") != std::string_view::npos ||
         findAsciiCaseless(contentType, "json") != std::string_view::npos;
}

// Retry-After: a number of seconds or an HTTP date; none when it is neither. A date passed asks
// for no wait.
std::optional<std::chrono::seconds> parseRetryAfter(std::string_view value) {
  if (value.empty()) return std::nullopt;
  if (std::all_of(value.begin(), value.end(), isAsciiDigit)) {
    std::uint64_t seconds = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    if (error != std::errc() || seconds > static_cast<std::uint64_t>(kLongestWaitTold.count()))
      return kLongestWaitTold;
    return std::chrono::seconds(seconds);
  }
  const std::time_t date = curl_getdate(std::string(value).c_str(), nullptr);
  if (date == -1) return std::nullopt;
  const std::time_t now = std::time(nullptr);
  return std::min(std::chrono::seconds(date > now ? date - now : 0), kLongestWaitTold);
}

}  // namespace

HttpTransfer::HttpTransfer(std::string url, const Sink& sink, ResponseLimit limit,
                           const HttpSettings& settings, std::string& contentType)
    : m_url(std::move(url)),
      m_sink(sink),
      m_limit(limit),
      m_settings(settings),
      m_contentType(contentType) {
  m_contentType.clear();
}

HttpTransfer::~HttpTransfer() = default;

void HttpTransfer::fail(const std::string& cause, FailureKind kind,
                        std::optional<std::chrono::seconds> askedWait) const {
  throw ExportError("GET " + forMessage(m_url) + " failed: " + cause, kind, askedWait);
}

void HttpTransfer::startResponse(std::string_view statusLine) {
  m_status = 0;
  m_codings.clear();
  m_contentLength.reset();
  m_contentType.clear();
  m_retryAfter.reset();
  m_bodyStarted = false;
  m_decoders.clear();
  m_unknownCoding.reset();
  m_head.clear();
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
  } else if (startsWithAsciiCaseless(line, "content-type:")) {
    m_contentType = trimmed(line.substr(13));
  } else if (startsWithAsciiCaseless(line, "retry-after:")) {
    m_retryAfter = parseRetryAfter(trimmed(line.substr(12)));
  }
}

void HttpTransfer::failServerError() const {
  std::string cause = "the server answered with status " + std::to_string(m_status) +
                      (m_status == 429 ? " (too many requests)" : " (a server error)");
  if (m_retryAfter)
    cause += " and asks for a wait of " + describeSeconds(*m_retryAfter) + " (Retry-After)";
  fail(cause, FailureKind::ServerBusy, m_retryAfter);
}

std::string HttpTransfer::tooLarge() const {
  return "the " + std::string(m_limit.what) + " is larger than its limit of " +
         describeBytes(m_limit.bytes);
}

std::string HttpTransfer::silence() const {
  return "no data from the server for " + describeSeconds(m_settings.limits.waitLimit);
}

std::string HttpTransfer::tooSlow(Clock::duration span) const {
  return "the transfer is slower than " + describeRate(m_settings.limits.minRate) + ": " +
         std::to_string(m_windowBytes) + " bytes in " + describeSeconds(span);
}

// Windows end with the first data after their time is up, so a wait alone is told as one: also
// when data ends a wait longer than the limit before curl's next progress call has seen it.
void HttpTransfer::received(std::size_t bytes) {
  const Clock::time_point now = Clock::now();
  if (m_connected && longerThan(now - m_lastData, m_settings.limits.waitLimit))
    fail(silence(), FailureKind::Timeout);
  m_lastData = now;
  if (m_settings.limits.minRate == 0) return;
  if (!m_windowStart) m_windowStart = now;
  m_windowBytes += bytes;
  const Clock::duration span = now - *m_windowStart;
  if (std::chrono::duration_cast<std::chrono::milliseconds>(span) >= m_settings.limits.rateWindow) {
    const double needed = static_cast<double>(m_settings.limits.minRate) *
                          std::chrono::duration<double>(span).count();
    if (static_cast<double>(m_windowBytes) < needed) fail(tooSlow(span), FailureKind::Timeout);
    m_windowStart = now;
    m_windowBytes = 0;
  }
}

// Every coding is unpacked, the one applied last first; a coding browsers unpack that cannot be
// unpacked here fails the request rather than have its bytes read as text. A coding browsers do
// not know makes them take the whole body as it is, and so it is taken here, unless it looks
// packed.
void HttpTransfer::startBody() {
  m_bodyStarted = true;
  if (isServerError()) failServerError();
  const auto unknown = std::find_if_not(m_codings.begin(), m_codings.end(), isBrowserCoding);
  if (unknown != m_codings.end()) m_unknownCoding = *unknown;
  for (auto coding = m_codings.rbegin(); coding != m_codings.rend() && !m_unknownCoding; ++coding) {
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

void HttpTransfer::takeAsItIs(std::string_view piece, bool complete) {
  m_head.append(piece);
  if (m_head.size() < kSniffBytes && !complete) return;
  if (const std::string why = packedLooking(m_head, isTextType(m_contentType)); !why.empty())
    fail("the body is sent in the content coding \"" + forMessage(*m_unknownCoding, 100) +
         "\", which cannot be unpacked, and is packed: " + why);
  m_unknownCoding.reset();
  deliver(std::exchange(m_head, {}));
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
  if (m_unknownCoding) return takeAsItIs(piece, false);
  unpack(0, piece);
}

bool HttpTransfer::shouldAbort() {
  if (m_settings.stop.stop_requested()) {
    m_stopped = true;
    return true;
  }
  std::string cause;
  const Clock::time_point now = Clock::now();
  if (m_connected && longerThan(now - m_lastData, m_settings.limits.waitLimit))
    cause = silence();
  else if (longerThan(now - m_start, m_limit.time))
    cause = "the " + std::string(m_limit.what) + " took longer than its limit of " +
            describeSeconds(m_limit.time);
  if (cause.empty()) return false;
  m_error = std::make_exception_ptr(
      ExportError("GET " + forMessage(m_url) + " failed: " + cause, FailureKind::Timeout));
  return true;
}

void HttpTransfer::finish(CURLcode code, const char* errorBuffer, std::string_view lastUrl) {
  if (m_error) std::rethrow_exception(m_error);
  if (m_stopped) throw RunStopped();
  if (code == CURLE_OUT_OF_MEMORY && !m_bodyStarted) fail("a response header is too large");
  if (code == CURLE_OPERATION_TIMEDOUT && !m_connected)
    fail("no connection within " + describeSeconds(m_settings.limits.waitLimit),
         FailureKind::Timeout);
  if (code != CURLE_OK) {
    const std::string curlText =
        forMessage(trimmed(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code)));
    if (isCertificateFailure(code, curlText))
      fail("the certificate of " + forMessage(urlHost(lastUrl), 100) + " is refused: " + curlText,
           FailureKind::Certificate);
    fail(curlText, failureKind(code));
  }
  if (isServerError()) failServerError();
  if (m_unknownCoding) takeAsItIs({}, true);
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
