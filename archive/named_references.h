#pragma once

#include <cstddef>
#include <string_view>

namespace mirebay {

constexpr std::size_t kLongestReferenceName = 8;

// The code point of a named character reference ("amp" for "&amp;"), or 0 when unknown.
// Covers the HTML 4 set and "apos": what a site of that era puts in its pages.
char32_t lookupNamedReference(std::string_view name);

}  // namespace mirebay
