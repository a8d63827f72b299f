#pragma once

#include <algorithm>
#include <string_view>

namespace mirebay {

// Comparisons in which only ASCII letters ignore case: scheme names, cookie names, the
// visibility values and the SNS base URL are compared this way; every other byte exactly.
constexpr char FoldAscii(char AChar) {
  return AChar >= 'A' && AChar <= 'Z' ? static_cast<char>(AChar - 'A' + 'a') : AChar;
}

constexpr bool EqualsAsciiCaseless(std::string_view ALeft, std::string_view ARight) {
  return std::ranges::equal(ALeft, ARight, {}, FoldAscii, FoldAscii);
}

constexpr bool StartsWithAsciiCaseless(std::string_view AText, std::string_view APrefix) {
  return AText.size() >= APrefix.size() &&
         EqualsAsciiCaseless(AText.substr(0, APrefix.size()), APrefix);
}

}  // namespace mirebay
