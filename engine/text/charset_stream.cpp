/*
 * Converts incoming bytes to UTF-8 through one iconv handle and appends the output to a
 * BoundedText capped at the limit. append puts any held-back bytes from the previous piece in
 * front of the new one before converting. finish converts what remains with last set, which also
 * makes the call that ends a stateful encoding's shift state. Calls go append, append, …, finish.
 */
#include "text/charset_stream.h"

#include <iconv.h>

#include <array>
#include <cerrno>

namespace mirebay {

namespace {

constexpr std::size_t kShownBadBytes = 4;

}  // namespace

struct CharsetStream::Converter {
  iconv_t handle;
  explicit Converter(iconv_t opened) : handle(opened) {}
  ~Converter() { iconv_close(handle); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
};

std::unique_ptr<CharsetStream> CharsetStream::open(const std::string& converter,
                                                   std::size_t limit) {
  const iconv_t handle = iconv_open("UTF-8", converter.c_str());
  // iconv_open reports failure with (iconv_t)-1, not a null handle.
  if (handle == reinterpret_cast<iconv_t>(-1)) return nullptr;
  auto owned = std::make_unique<Converter>(handle);
  return std::unique_ptr<CharsetStream>(new CharsetStream(std::move(owned), limit));
}

CharsetStream::CharsetStream(std::unique_ptr<Converter> converter, std::size_t limit)
    : m_converter(std::move(converter)), m_text(limit) {}

CharsetStream::~CharsetStream() = default;

CharsetStream::Result CharsetStream::notText(Result result, std::string_view bytes,
                                             std::size_t at) {
  // The given bytes begin with the old m_pending, and m_taken counts every byte before those, so
  // the sum counts from the stream's first byte.
  m_badOffset = m_taken + at;
  m_badBytes = bytes.substr(at, kShownBadBytes);
  return result;
}

// Converts bytes as far as they go; a character they end inside waits for the next piece, or
// for the end when last.
CharsetStream::Result CharsetStream::convert(std::string_view bytes, bool last) {
  std::array<char, 16 * 1024> buffer;
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  // With no input, the call that ends a stateful encoding's last shift.
  bool flushed = !last;
  while (inLeft > 0 || !flushed) {
    char* out = buffer.data();
    std::size_t outLeft = buffer.size();
    std::size_t result;
    if (inLeft > 0) {
      result = iconv(m_converter->handle, &in, &inLeft, &out, &outLeft);
    } else {
      result = iconv(m_converter->handle, nullptr, nullptr, &out, &outLeft);
      flushed = true;
    }
    // Read before append, which could overwrite errno.
    const int error = result == static_cast<std::size_t>(-1) ? errno : 0;
    if (!m_text.append(std::string_view(buffer.data(), buffer.size() - outLeft)))
      return Result::TooLarge;
    // E2BIG means the 16 KiB buffer filled; loop with an emptied buffer, and redo an interrupted
    // flush when last.
    if (error == E2BIG) {
      flushed = !last;
      continue;
    }
    const auto at = static_cast<std::size_t>(in - bytes.data());
    // EINVAL means the input ends inside a character; unless last, its start waits in m_pending.
    if (error == EINVAL) {
      if (last) return notText(Result::EndsInside, bytes, at);
      break;
    }
    if (error != 0) return notText(Result::NotText, bytes, at);
  }
  const std::size_t used = static_cast<std::size_t>(in - bytes.data());
  // Example: a 5-byte piece ending with the first byte of a two-byte character leaves used at 4,
  // one pending byte, and m_taken 4 higher.
  m_pending.assign(bytes.substr(used));
  m_taken += used;
  return Result::Ok;
}

CharsetStream::Result CharsetStream::append(std::string_view piece) {
  if (m_pending.empty()) return convert(piece, false);
  // A moved-from string's contents are unspecified, so it is cleared before reuse.
  std::string joined = std::move(m_pending);
  m_pending.clear();
  joined.append(piece);
  return convert(joined, false);
}

CharsetStream::Result CharsetStream::finish() {
  const std::string rest = std::move(m_pending);
  m_pending.clear();
  return convert(rest, true);
}

}  // namespace mirebay
