#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mirebay {

// Appends text escaped for element content and quoted attribute values. C0 controls other than
// tab, LF and CR become U+FFFD: they are parse errors in HTML.
void appendEscaped(std::string& out, std::string_view text);
std::string escapeHtml(std::string_view text);

// Decodes the character reference that starts at text[pos] ('&'), appending its UTF-8 to
// decoded. Returns the length consumed, or 0 when no known reference starts there.
std::size_t decodeReferenceAt(std::string_view text, std::size_t pos, std::string& decoded);

// A site text shown as plain text on one line (subjects, names, categories): references decoded
// once, markup shown as written, line breaks turned into spaces, everything escaped.
std::string plainTextHtml(std::string_view raw);

}  // namespace mirebay
