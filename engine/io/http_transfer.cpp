#include "io/http_transfer.h"

#include <charconv>

#include "io/gzip_decoder.h"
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

bool isGzip(std::string_view coding) {
  return equalsAsciiCaseless(coding, "gzip") || equalsAsciiCaseless(coding, "x-gzip");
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

HttpTransfer::HttpTransfer(std::string url, const Sink& sink, BodyLimit limit,
                           std::chrono::milliseconds waitLimit, const std::stop_token& stop)
    : m_url(std::move(url)), m_sink(sink), m_limit(limit), m_waitLimit(waitLimit), m_stop(stop) {}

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
  m_lastData = Clock::now();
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

// The gzip codings applied last are unpacked; the first other coding, and all applied before
// it, stay as they came.
void HttpTransfer::startBody() {
  m_bodyStarted = true;
  if (isServerError()) fail(serverErrorCause(), kServerErrorKind);
  for (auto coding = m_codings.rbegin(); coding != m_codings.rend() && isGzip(*coding); ++coding)
    m_decoders.push_back(std::make_unique<GzipDecoder>());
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
  m_lastData = Clock::now();
  if (!m_bodyStarted) startBody();
  unpack(0, piece);
}

bool HttpTransfer::shouldAbort() {
  if (m_stop.stop_requested()) {
    m_stopped = true;
    return true;
  }
  if (m_connected && Clock::now() - m_lastData > m_waitLimit) {
    m_error = std::make_exception_ptr(ExportError(
        "GET " + forMessage(m_url) + " failed: no data from the server for " +
            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(m_waitLimit).count()) +
            " s",
        FailureKind::Timeout));
    return true;
  }
  return false;
}

void HttpTransfer::finish(CURLcode code, const char* errorBuffer) const {
  if (m_error) std::rethrow_exception(m_error);
  if (m_stopped) throw RunStopped();
  if (code == CURLE_OUT_OF_MEMORY && !m_bodyStarted) fail("a response header is too large");
  if (code == CURLE_OPERATION_TIMEDOUT && !m_connected)
    fail("no connection within " +
             std::to_string(std::chrono::duration_cast<std::chrono::seconds>(m_waitLimit).count()) +
             " s",
         FailureKind::Timeout);
  if (code != CURLE_OK)
    fail(forMessage(trimmed(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code))),
         failureKind(code));
  if (isServerError()) fail(serverErrorCause(), kServerErrorKind);
  for (const auto& decoder : m_decoders)
    if (const std::string problem = decoder->finish(); !problem.empty()) fail(problem);
}

size_t HttpTransfer::onHeader(char* data, size_t size, size_t count, void* transfer) {
  static_cast<HttpTransfer*>(transfer)->header(std::string_view(data, size * count));
  return size * count;
}

size_t HttpTransfer::onBody(char* data, size_t size, size_t count, void* userData) {
  auto* transfer = static_cast<HttpTransfer*>(userData);
  const size_t length = size * count;
  if (length == 0) return 0;
  try {
    transfer->body(std::string_view(data, length));
  } catch (...) {
    transfer->m_error = std::current_exception();
    return 0;  // fewer bytes than offered: curl aborts with CURLE_WRITE_ERROR
  }
  return length;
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
