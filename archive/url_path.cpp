/*
 * Percent-encodes a name byte by byte into one URL path segment, keeping only ASCII letters,
 * digits and "-._~".
 */
#include "archive/url_path.h"

#include "text/ascii.h"

namespace mirebay {

std::string encodePathSegment(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(name.size());
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (isAsciiAlphanumeric(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      encoded += c;
    } else {
      encoded += '%';
      // High nibble, then low: a space (0x20) becomes "%20", and each UTF-8 byte is encoded on its
      // own.
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0xF];
    }
  }
  return encoded;
}

}  // namespace mirebay
