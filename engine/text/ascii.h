#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace mirebay {

// Comparisons in which only ASCII letters ignore case: scheme names, cookie names, the
// visibility values and the SNS base URL are compared this way; every other byte exactly.
constexpr char foldAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// text with its ASCII capitals in lower case: tag and attribute names.
std::string foldedAscii(std::string_view text);

constexpr bool isAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}
constexpr bool isAsciiLetter(char c) {
  return foldAscii(c) >= 'a' && foldAscii(c) <= 'z';
}
constexpr bool isAsciiAlphanumeric(char c) {
  return isAsciiDigit(c) || isAsciiLetter(c);
}
// HTML's white space between a tag's name and attributes: space, tab, LF, CR and form feed.
constexpr bool isAsciiWhitespace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

constexpr bool equalsAsciiCaseless(std::string_view left, std::string_view right) {
  return std::ranges::equal(left, right, {}, foldAscii, foldAscii);
}

constexpr bool startsWithAsciiCaseless(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalsAsciiCaseless(text.substr(0, prefix.size()), prefix);
}

// The first position at or after from where needle stands in text, ASCII letters compared
// without case; npos when it does not. Time linear in the text searched.
std::size_t findAsciiCaseless(std::string_view text, std::string_view needle, std::size_t from = 0);

// text without the given characters at either end.
constexpr std::string_view trimmedOf(std::string_view text, std::string_view characters) {
  const std::size_t start = text.find_first_not_of(characters);
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(characters) - start + 1);
}

}  // namespace mirebay
