/*
 * Compares text without regard to ASCII letter case: it makes a folded copy of a string and
 * searches for a substring caselessly.
 */
#include "text/ascii.h"

#include <array>

namespace mirebay {

std::string foldedAscii(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = foldAscii(c);
  return folded;
}

// Horspool's search: the shift of a byte is the same for both cases of a letter.
std::size_t findAsciiCaseless(std::string_view text, std::string_view needle, std::size_t from) {
  const std::size_t length = needle.size();
  // A start past the end finds nothing, and an empty needle matches at from itself, even when from
  // equals text.size().
  if (from > text.size()) return std::string_view::npos;
  if (length == 0) return from;
  if (text.size() - from < length) return std::string_view::npos;
  std::array<std::size_t, 256> shift;
  shift.fill(length);
  for (std::size_t i = 0; i + 1 < length; ++i) {
    const auto c = static_cast<unsigned char>(foldAscii(needle[i]));
    shift[c] = length - 1 - i;
    // The folded letter's shift is copied to its upper case, so a text byte in either case skips
    // the same distance. For example, needle "abc" gives 'a' and 'A' a shift of 2, and 'b' and 'B'
    // a shift of 1.
    if (c >= 'a' && c <= 'z') shift[c - ('a' - 'A')] = length - 1 - i;
  }
  for (std::size_t pos = from; pos + length <= text.size();
       pos += shift[static_cast<unsigned char>(text[pos + length - 1])]) {
    std::size_t i = length;
    while (i > 0 && foldAscii(text[pos + i - 1]) == foldAscii(needle[i - 1])) --i;
    if (i == 0) return pos;
  }
  return std::string_view::npos;
}

}  // namespace mirebay
