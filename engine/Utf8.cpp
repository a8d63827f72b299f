#include "Utf8.h"

#include <cstdint>
#include <cstring>

namespace mirebay {
namespace {

constexpr std::string_view KReplacement = "\xEF\xBF\xBD";  // U+FFFD

struct TSequence {
  std::size_t Length;  // of the well-formed sequence, or of the maximal ill-formed subpart
  bool Valid;
};

// Well-formed sequences after the Unicode standard's table: the second byte's range depends on
// the lead byte, which rules out overlong forms, surrogates and code points above U+10FFFF.
// An ill-formed sequence extends over the lead byte and each following byte that could still
// continue it.
TSequence ScanSequence(const unsigned char* AData, std::size_t ASize) {
  const unsigned char lead = AData[0];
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
    if (i >= ASize || AData[i] < low || AData[i] > high) return {i, false};
    low = 0x80;
    high = 0xBF;
  }
  return {trailing + 1, true};
}

// Offset of the first ill-formed sequence at or after APos, or ASize.
std::size_t SkipValid(const unsigned char* AData, std::size_t APos, std::size_t ASize) {
  while (APos < ASize) {
    // Markup is mostly ASCII: step over it eight bytes at a time.
    while (APos + 8 <= ASize) {
      std::uint64_t block;
      std::memcpy(&block, AData + APos, sizeof block);
      if (block & 0x8080808080808080ULL) break;
      APos += 8;
    }
    if (APos >= ASize) break;
    // Japanese text: three-byte sequences whose lead byte allows any continuation bytes.
    const unsigned char lead = AData[APos];
    if (lead >= 0xE1 && lead != 0xED && lead <= 0xEF && APos + 2 < ASize &&
        (AData[APos + 1] & 0xC0) == 0x80 && (AData[APos + 2] & 0xC0) == 0x80) {
      APos += 3;
      continue;
    }
    const TSequence sequence = ScanSequence(AData + APos, ASize - APos);
    if (!sequence.Valid) return APos;
    APos += sequence.Length;
  }
  return ASize;
}

}  // namespace

std::size_t FindInvalidUtf8(std::string_view AText) {
  const auto* data = reinterpret_cast<const unsigned char*>(AText.data());
  const std::size_t pos = SkipValid(data, 0, AText.size());
  return pos == AText.size() ? std::string_view::npos : pos;
}

std::string DecodeUtf8(std::string_view ABytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(ABytes.data());
  const std::size_t size = ABytes.size();
  std::size_t pos = SkipValid(data, 0, size);
  if (pos == size) return std::string(ABytes);

  std::string text;
  text.reserve(size + size / 8);
  std::size_t runStart = 0;
  while (pos < size) {
    text.append(ABytes.substr(runStart, pos - runStart));
    text.append(KReplacement);
    pos += ScanSequence(data + pos, size - pos).Length;
    runStart = pos;
    pos = SkipValid(data, pos, size);
  }
  text.append(ABytes.substr(runStart));
  return text;
}

}  // namespace mirebay
