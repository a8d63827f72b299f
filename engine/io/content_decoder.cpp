#include "io/content_decoder.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <utility>

#include "text/ascii.h"

namespace mirebay {

namespace {

constexpr std::size_t kOutputSize = 64 * 1024;
constexpr int kGzipOnly = 15 + 16;  // window bits of gzip data, no zlib or raw deflate
constexpr int kZlibWrapped = 15;
constexpr int kRawDeflate = -15;

// RFC 1950: method 8 (deflate), a window of at most 32 KiB, and a check that makes the first
// two bytes a multiple of 31. Raw deflate data rarely begins so.
bool isZlibHeader(unsigned char method, unsigned char flags) {
  return (method & 0x0F) == 8 && (method >> 4) <= 7 && ((method << 8) | flags) % 31 == 0;
}

// The bytes a browser's sniffing takes for binary data: C0 controls but tab, LF, FF, CR and ESC.
bool isBinaryByte(unsigned char byte) {
  return byte <= 0x08 || byte == 0x0B || (byte >= 0x0E && byte <= 0x1A) ||
         (byte >= 0x1C && byte <= 0x1F);
}

const char* nameOf(ContentCoding coding) {
  return coding == ContentCoding::Gzip ? "gzip" : "deflate";
}

}  // namespace

std::optional<ContentCoding> contentCodingNamed(std::string_view token) {
  if (equalsAsciiCaseless(token, "gzip") || equalsAsciiCaseless(token, "x-gzip"))
    return ContentCoding::Gzip;
  if (equalsAsciiCaseless(token, "deflate")) return ContentCoding::Deflate;
  return std::nullopt;
}

bool isBrowserCoding(std::string_view token) {
  return contentCodingNamed(token) || equalsAsciiCaseless(token, "br") ||
         equalsAsciiCaseless(token, "zstd");
}

std::string packedLooking(std::string_view head, bool saidText) {
  const bool binary = std::any_of(
      head.begin(), head.end(), [](char c) { return isBinaryByte(static_cast<unsigned char>(c)); });
  if (head.starts_with("\x1F\x8B")) return "it begins as gzip data";
  if (head.starts_with("\x1F\x9D")) return "it begins as compress data";
  if (head.starts_with("\x28\xB5\x2F\xFD")) return "it begins as zstd data";
  // Two bytes that text may begin with too ("x^"): packed only with binary bytes after.
  if (head.size() >= 2 && binary &&
      isZlibHeader(static_cast<unsigned char>(head[0]), static_cast<unsigned char>(head[1])))
    return "it begins as zlib data";
  if (saidText && binary) return "it holds binary bytes although its type is text";
  return {};
}

struct ContentDecoder::Stream {
  z_stream zlib{};
  bool open = false;
  bool started = false;   // the first member or stream has begun
  bool inData = false;    // a member or stream has begun and not yet ended
  bool ignoring = false;  // what follows the data is left alone
  // The first bytes of what follows, gathered across pieces: they tell what it is.
  std::string head;
  std::array<unsigned char, kOutputSize> output;

  ~Stream() {
    if (open) inflateEnd(&zlib);
  }
};

ContentDecoder::ContentDecoder(ContentCoding coding)
    : m_coding(coding), m_stream(std::make_unique<Stream>()) {}

ContentDecoder::~ContentDecoder() = default;

std::string ContentDecoder::corrupt() const {
  const char* zlibText = m_stream->zlib.msg ? m_stream->zlib.msg : "error";
  return std::string("the ") + nameOf(m_coding) + " data is corrupt (zlib: " + zlibText + ")";
}

bool ContentDecoder::start() {
  Stream& stream = *m_stream;
  const auto first = static_cast<unsigned char>(stream.head[0]);
  const auto second = static_cast<unsigned char>(stream.head[1]);
  int windowBits = kGzipOnly;
  if (m_coding == ContentCoding::Deflate) {
    // One deflate stream per body.
    if (stream.started) return false;
    windowBits = isZlibHeader(first, second) ? kZlibWrapped : kRawDeflate;
  } else if (stream.started && (first != 0x1F || second != 0x8B)) {
    // After a member, only another gzip member is unpacked.
    return false;
  }
  if (stream.open) {
    inflateEnd(&stream.zlib);
    stream.open = false;
  }
  stream.zlib = z_stream{};
  if (inflateInit2(&stream.zlib, windowBits) != Z_OK) return false;
  stream.open = true;
  stream.started = true;
  stream.inData = true;
  return true;
}

std::string ContentDecoder::inflateFrom(std::string_view& input, const Output& output) {
  Stream& stream = *m_stream;
  z_stream& zlib = stream.zlib;
  zlib.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  zlib.avail_in = static_cast<uInt>(input.size());
  int result;
  do {
    zlib.next_out = stream.output.data();
    zlib.avail_out = static_cast<uInt>(stream.output.size());
    result = inflate(&zlib, Z_NO_FLUSH);
    if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) return corrupt();
    const std::size_t produced = stream.output.size() - zlib.avail_out;
    if (produced > 0)
      output(std::string_view(reinterpret_cast<const char*>(stream.output.data()), produced));
  } while (result == Z_OK && (zlib.avail_in > 0 || zlib.avail_out == 0));
  input.remove_prefix(input.size() - zlib.avail_in);
  if (result == Z_STREAM_END) stream.inData = false;
  return {};
}

std::string ContentDecoder::feed(std::string_view piece, const Output& output) {
  Stream& stream = *m_stream;
  while (!stream.ignoring && !piece.empty()) {
    if (stream.inData) {
      if (std::string problem = inflateFrom(piece, output); !problem.empty()) return problem;
      continue;
    }
    // What follows may be cut anywhere, even between the two bytes that name it.
    const std::size_t wanted = std::min<std::size_t>(2 - stream.head.size(), piece.size());
    stream.head.append(piece.substr(0, wanted));
    piece.remove_prefix(wanted);
    if (stream.head.size() < 2) break;
    if (!start()) {
      if (!stream.started) return "cannot start zlib";
      stream.ignoring = true;
      break;
    }
    const std::string head = std::exchange(stream.head, {});
    std::string_view rest = head;
    if (std::string problem = inflateFrom(rest, output); !problem.empty()) return problem;
    // Data that ends within its first two bytes: what is left of them comes next.
    stream.head = rest;
  }
  return {};
}

std::string ContentDecoder::finish() const {
  const Stream& stream = *m_stream;
  if (stream.inData || (!stream.started && !stream.head.empty()))
    return std::string("the ") + nameOf(m_coding) + " data ends before its end";
  return {};
}

}  // namespace mirebay
