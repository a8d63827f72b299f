#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mirebay {

// Page bodies arrive as bytes in any state; every invalid sequence becomes U+FFFD (one per
// maximal ill-formed subpart), so the text handed to the matcher is always valid UTF-8.
std::string decodeUtf8(std::string_view bytes);
// The same, handing back bytes itself when they are valid, so a large page is not copied.
std::string decodeUtf8(std::string&& bytes);

// Appends the UTF-8 bytes of a code point; the caller has ruled out surrogates and values
// above U+10FFFF.
void appendUtf8(std::string& out, char32_t codePoint);

// Offset of the first byte that does not begin a well-formed UTF-8 sequence, or
// std::string_view::npos when the whole text is valid.
std::size_t findInvalidUtf8(std::string_view text);

}  // namespace mirebay
