#include "io/gzip_decoder.h"

#include <zlib.h>

#include <array>

namespace mirebay {

namespace {

constexpr std::size_t kOutputSize = 64 * 1024;
constexpr int kGzipOnly = 15 + 16;  // window bits of gzip data, no zlib or raw deflate

}  // namespace

struct GzipDecoder::Stream {
  z_stream zlib{};
  bool open = false;
  bool inMember = false;  // a member has begun and not yet ended
  bool ignoring = false;  // bytes after the last member that begin no other are left alone
  std::array<unsigned char, kOutputSize> output;

  ~Stream() {
    if (open) inflateEnd(&zlib);
  }
};

GzipDecoder::GzipDecoder() : m_stream(std::make_unique<Stream>()) {}

GzipDecoder::~GzipDecoder() = default;

std::string GzipDecoder::feed(std::string_view piece, const Output& output) {
  Stream& stream = *m_stream;
  z_stream& zlib = stream.zlib;
  zlib.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
  zlib.avail_in = static_cast<uInt>(piece.size());
  while (!stream.ignoring && zlib.avail_in > 0) {
    if (!stream.inMember) {
      // After a member, only another gzip member is unpacked; anything else is ignored, as
      // browsers do.
      if (stream.open &&
          (zlib.avail_in < 2 || zlib.next_in[0] != 0x1F || zlib.next_in[1] != 0x8B)) {
        stream.ignoring = true;
        break;
      }
      const int started = stream.open ? inflateReset(&zlib) : inflateInit2(&zlib, kGzipOnly);
      if (started != Z_OK) return "cannot start zlib";
      stream.open = true;
      stream.inMember = true;
    }
    int result;
    do {
      zlib.next_out = stream.output.data();
      zlib.avail_out = static_cast<uInt>(stream.output.size());
      result = inflate(&zlib, Z_NO_FLUSH);
      if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
        return std::string("the gzip data is corrupt (zlib: ") + (zlib.msg ? zlib.msg : "error") +
               ")";
      const std::size_t produced = stream.output.size() - zlib.avail_out;
      if (produced > 0)
        output(std::string_view(reinterpret_cast<const char*>(stream.output.data()), produced));
    } while (result == Z_OK && (zlib.avail_in > 0 || zlib.avail_out == 0));
    if (result == Z_STREAM_END) stream.inMember = false;
  }
  return {};
}

std::string GzipDecoder::finish() const {
  return m_stream->inMember ? "the gzip data ends before its end" : "";
}

}  // namespace mirebay
