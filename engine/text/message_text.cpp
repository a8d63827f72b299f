#include "text/message_text.h"

#include <limits>

#include "text/utf8.h"

namespace mirebay {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void appendByte(std::string& out, unsigned char byte) {
  out += "\\x";
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0xF];
}

// Appends valid UTF-8 text with its control characters escaped.
void appendControlsEscaped(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) {
      appendByte(out, byte);
    } else if (byte == 0xC2 && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      const auto control = static_cast<unsigned char>(text[++i]);
      out += "\\u00";
      out += kHexDigits[control >> 4];
      out += kHexDigits[control & 0xF];
    } else {
      out += static_cast<char>(byte);
    }
  }
}

// Appends text with its control characters escaped; a byte that begins no UTF-8 character (a
// file name in another encoding, a lone C1 byte) is escaped as well.
void appendEscaped(std::string& out, std::string_view text) {
  while (!text.empty()) {
    const std::size_t invalid = findInvalidUtf8(text);
    appendControlsEscaped(out, text.substr(0, invalid));
    if (invalid == std::string_view::npos) return;
    appendByte(out, static_cast<unsigned char>(text[invalid]));
    text.remove_prefix(invalid + 1);
  }
}

bool isContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The largest cut at or below at that does not split a UTF-8 sequence.
std::size_t backToCharacter(std::string_view text, std::size_t at) {
  while (at > 0 && at < text.size() && isContinuation(text[at])) --at;
  return at;
}

}  // namespace

std::string forMessage(std::string_view text, std::size_t maxBytes) {
  std::string out;
  if (text.size() <= maxBytes) {
    appendEscaped(out, text);
    return out;
  }
  const std::size_t headEnd = backToCharacter(text, maxBytes * 2 / 3);
  std::size_t tailStart = text.size() - (maxBytes - maxBytes * 2 / 3);
  while (tailStart < text.size() && isContinuation(text[tailStart])) ++tailStart;
  appendEscaped(out, text.substr(0, headEnd));
  out += "[… " + std::to_string(tailStart - headEnd) + " bytes left out …]";
  appendEscaped(out, text.substr(tailStart));
  return out;
}

std::string forTerminal(std::string_view line) {
  return forMessage(line, std::numeric_limits<std::size_t>::max());
}

}  // namespace mirebay
