/*
 * Escapes text for HTML and decodes character references. appendEscaped works in one pass, copying
 * unchanged runs in bulk and replacing the five special characters and stray controls.
 * plainTextHtml decodes references once through decodeReferenceAt (numeric via decodeNumeric,
 * named via lookupNamedReference), turns breaks and tabs into spaces, then escapes. So "&amp;lt;"
 * decodes to "&lt;" and is shown as that text.
 */
#include "archive/html_text.h"

#include "archive/named_references.h"
#include "text/ascii.h"
#include "text/utf8.h"

namespace mirebay {

namespace {

// U+FFFD REPLACEMENT CHARACTER in UTF-8.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool isHexDigit(char c) {
  return isAsciiDigit(c) || (foldAscii(c) >= 'a' && foldAscii(c) <= 'f');
}

int hexValue(char c) {
  if (isAsciiDigit(c)) return c - '0';
  // Valid only after a digit check. Decimal digits map the same way, so decodeNumeric uses it for
  // both bases.
  return foldAscii(c) - 'a' + 10;
}

// Code points a reference may not produce: NUL, surrogates, beyond Unicode, and controls.
bool isForbidden(char32_t c) {
  return c == 0 || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF ||
         (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || (c >= 0x7F && c <= 0x9F);
}

std::size_t decodeNumeric(std::string_view text, std::size_t pos, std::string& decoded) {
  // pos is the '&' and pos + 1 the '#', so digits or the 'x' start at pos + 2.
  std::size_t i = pos + 2;
  const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
  if (hex) ++i;
  const std::size_t digitsStart = i;
  char32_t value = 0;
  while (i < text.size() && (hex ? isHexDigit(text[i]) : isAsciiDigit(text[i]))) {
    // Saturates instead of overflowing; any such value is out of range anyway.
    if (value <= 0x10FFFF) value = value * (hex ? 16 : 10) + hexValue(text[i]);
    ++i;
  }
  // Needs at least one digit and a closing ';'. "&#65" or "&#;" returns 0, and the text stays
  // literal.
  if (i == digitsStart || i >= text.size() || text[i] != ';') return 0;
  if (isForbidden(value)) {
    decoded += kReplacement;
  } else {
    appendUtf8(decoded, value);
  }
  // Returns the length from the '&' through the ';', e.g. "&#x41;" gives 6 and appends 'A'.
  return i + 1 - pos;
}

}  // namespace

void appendEscaped(std::string& out, std::string_view text) {
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    std::string_view replacement;
    switch (c) {
      case '&':
        replacement = "&amp;";
        break;
      case '<':
        replacement = "&lt;";
        break;
      case '>':
        replacement = "&gt;";
        break;
      case '"':
        replacement = "&quot;";
        break;
      case '\'':
        replacement = "&#39;";
        break;
      default:
        // Only C0 controls are replaced. DEL and every byte from 0x80 up pass through, so UTF-8
        // sequences are copied intact.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') {
          replacement = kReplacement;
        } else {
          continue;
        }
    }
    // Copies the unchanged run before the special character, then its replacement.
    out.append(text, runStart, i - runStart);
    out += replacement;
    runStart = i + 1;
  }
  // Copies the run after the last special character, or the whole text when there is none.
  out.append(text, runStart, text.size() - runStart);
}

std::string escapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  appendEscaped(out, text);
  return out;
}

std::size_t decodeReferenceAt(std::string_view text, std::size_t pos, std::string& decoded) {
  // A lone '&' at the end is no reference.
  if (pos + 1 >= text.size()) return 0;
  if (text[pos + 1] == '#') return decodeNumeric(text, pos, decoded);
  std::size_t end = pos + 1;
  // The name is alphanumeric and capped near kLongestReferenceName, so a long run stops scanning
  // early.
  while (end < text.size() && end - pos <= kLongestReferenceName && isAsciiAlphanumeric(text[end]))
    ++end;
  if (end == pos + 1 || end >= text.size() || text[end] != ';') return 0;
  const char32_t value = lookupNamedReference(text.substr(pos + 1, end - pos - 1));
  // An unknown name such as "&foo;" gives 0 and stays as written.
  if (value == 0) return 0;
  appendUtf8(decoded, value);
  return end + 1 - pos;
}

std::string plainTextHtml(std::string_view raw) {
  std::string decoded;
  decoded.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size();) {
    if (raw[i] == '&') {
      if (std::size_t used = decodeReferenceAt(raw, i, decoded)) {
        i += used;
        continue;
      }
    }
    // A character that starts no reference, including a bare '&', is copied and escaped later.
    decoded += raw[i++];
  }
  for (char& c : decoded) {
    // Runs after decoding, so "&#10;" becomes a space too.
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  }
  return escapeHtml(decoded);
}

}  // namespace mirebay
