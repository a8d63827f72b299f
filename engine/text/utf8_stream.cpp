#include "text/utf8_stream.h"

#include "text/utf8.h"

namespace mirebay {

namespace {

bool isContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// Where the last sequence of bytes may still go on in the next piece: at its lead byte when that
// is among the last four bytes and can begin a multi-byte sequence; else the end. Everything
// before it decodes the same whatever follows, since an ill-formed subpart never reaches past a
// lead byte.
std::size_t heldFrom(std::string_view bytes) {
  const std::size_t stop = bytes.size() > 4 ? bytes.size() - 4 : 0;
  for (std::size_t at = bytes.size(); at > stop; --at) {
    const auto byte = static_cast<unsigned char>(bytes[at - 1]);
    if (isContinuation(byte)) continue;
    return byte >= 0xC2 && byte <= 0xF4 ? at - 1 : bytes.size();
  }
  return bytes.size();
}

}  // namespace

bool Utf8Stream::appendDecoded(std::string_view bytes) {
  return bytes.empty() || m_text.append(decodeUtf8(bytes));
}

bool Utf8Stream::append(std::string_view piece) {
  std::string joined;
  std::string_view bytes = piece;
  if (!m_pending.empty()) {
    joined = m_pending;
    joined.append(piece);
    bytes = joined;
  }
  const std::size_t held = heldFrom(bytes);
  if (!appendDecoded(bytes.substr(0, held))) return false;
  m_pending.assign(bytes.substr(held));
  return true;
}

bool Utf8Stream::finish() {
  const bool fits = appendDecoded(m_pending);
  m_pending.clear();
  return fits;
}

}  // namespace mirebay
