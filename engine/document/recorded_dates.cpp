#include "document/recorded_dates.h"

#include <string>

#include "io/local_time.h"
#include "model/date_time.h"
#include "text/ascii.h"

namespace mirebay {

namespace {

// The number the digits at text[at, at + count) make; -1 when they are not all digits.
int digitsAt(std::string_view text, std::size_t at, std::size_t count) {
  int value = 0;
  for (const char c : text.substr(at, count)) {
    if (!isAsciiDigit(c)) return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

bool datesWrittenAlike(std::string_view objectBytes) {
  // Every quotation mark inside a string is escaped, so only a real key matches this.
  constexpr std::string_view key = "\"created_at\": \"";
  for (std::size_t at = objectBytes.find(key); at != std::string_view::npos;
       at = objectBytes.find(key, at)) {
    at += key.size();
    const std::size_t end = objectBytes.find('"', at);
    if (end == std::string_view::npos) return false;
    // "yyyy-mm-ddThh:nn:00.000" and the designator.
    const std::string_view text = objectBytes.substr(at, end - at);
    if (text.size() < 24) return false;
    // From a journal, which anyone may have written: a date that does not exist is no match.
    const DateTime date{digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2),
                        digitsAt(text, 11, 2), digitsAt(text, 14, 2)};
    if (!isValidDateTime(date) || formatLocalDateTime(date) != text) return false;
  }
  return true;
}

}  // namespace mirebay
