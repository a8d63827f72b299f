#include "text/utf8.h"

#include <cstdint>
#include <cstring>

namespace mirebay {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

struct Sequence {
  std::size_t length;  // of the well-formed sequence, or of the maximal ill-formed subpart
  bool valid;
};

// Well-formed sequences after the Unicode standard's table: the second byte's range depends on
// the lead byte, which rules out overlong forms, surrogates and code points above U+10FFFF.
// An ill-formed sequence extends over the lead byte and each following byte that could still
// continue it.
Sequence scanSequence(const unsigned char* data, std::size_t size) {
  const unsigned char lead = data[0];
  if (lead < 0x80) return {1, true};
  std::size_t trailing = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    trailing = 1;
  } else if (lead == 0xE0) {
    trailing = 2;
    low = 0xA0;
  } else if (lead == 0xED) {
    trailing = 2;
    high = 0x9F;
  } else if (lead >= 0xE1 && lead <= 0xEF) {
    trailing = 2;
  } else if (lead == 0xF0) {
    trailing = 3;
    low = 0x90;
  } else if (lead == 0xF4) {
    trailing = 3;
    high = 0x8F;
  } else if (lead >= 0xF1 && lead <= 0xF3) {
    trailing = 3;
  } else {
    return {1, false};  // continuation byte, C0, C1 or F5..FF
  }
  for (std::size_t i = 1; i <= trailing; ++i) {
    if (i >= size || data[i] < low || data[i] > high) return {i, false};
    low = 0x80;
    high = 0xBF;
  }
  return {trailing + 1, true};
}

// Offset of the first ill-formed sequence at or after pos, or size.
std::size_t skipValid(const unsigned char* data, std::size_t pos, std::size_t size) {
  while (pos < size) {
    // Markup is mostly ASCII: step over it eight bytes at a time.
    while (pos + 8 <= size) {
      std::uint64_t block;
      std::memcpy(&block, data + pos, sizeof block);
      if (block & 0x8080808080808080ULL) break;
      pos += 8;
    }
    if (pos >= size) break;
    // Japanese text: three-byte sequences whose lead byte allows any continuation bytes.
    const unsigned char lead = data[pos];
    if (lead >= 0xE1 && lead != 0xED && lead <= 0xEF && pos + 2 < size &&
        (data[pos + 1] & 0xC0) == 0x80 && (data[pos + 2] & 0xC0) == 0x80) {
      pos += 3;
      continue;
    }
    const Sequence sequence = scanSequence(data + pos, size - pos);
    if (!sequence.valid) return pos;
    pos += sequence.length;
  }
  return size;
}

}  // namespace

std::size_t findInvalidUtf8(std::string_view text) {
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t pos = skipValid(data, 0, text.size());
  return pos == text.size() ? std::string_view::npos : pos;
}

std::string decodeUtf8(std::string&& bytes) {
  if (findInvalidUtf8(bytes) == std::string_view::npos) return std::move(bytes);
  return decodeUtf8(std::string_view(bytes));
}

std::string decodeUtf8(std::string_view bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  std::size_t pos = skipValid(data, 0, size);
  if (pos == size) return std::string(bytes);

  // Sized exactly first: a page of invalid bytes triples, and growing by doubling would take
  // twice that again.
  std::size_t decodedSize = size;
  for (std::size_t at = pos; at < size; at = skipValid(data, at, size)) {
    const std::size_t length = scanSequence(data + at, size - at).length;
    decodedSize += kReplacement.size() - length;
    at += length;
  }
  std::string text;
  text.reserve(decodedSize);
  std::size_t runStart = 0;
  while (pos < size) {
    text.append(bytes.substr(runStart, pos - runStart));
    text.append(kReplacement);
    pos += scanSequence(data + pos, size - pos).length;
    runStart = pos;
    pos = skipValid(data, pos, size);
  }
  text.append(bytes.substr(runStart));
  return text;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace mirebay
