#include "document/recorded_dates.h"

#include <string>

#include "document/document_keys.h"
#include "io/local_time.h"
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

std::optional<DateTime> parseRecordedDate(std::string_view text) {
  if (text.size() < 16 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':')
    return std::nullopt;
  const DateTime date{digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2),
                      digitsAt(text, 11, 2), digitsAt(text, 14, 2)};
  if (!isValidDateTime(date)) return std::nullopt;
  return date;
}

bool datesWrittenAlike(std::string_view objectBytes) {
  // Every quotation mark inside a string is escaped, so only a real key matches this.
  const std::string key = "\"" + std::string(documentKeys::kCreatedAt) + "\": \"";
  for (std::size_t at = objectBytes.find(key); at != std::string_view::npos;
       at = objectBytes.find(key, at)) {
    at += key.size();
    const std::size_t end = objectBytes.find('"', at);
    if (end == std::string_view::npos) return false;
    // From a journal, which anyone may have written: a date that does not exist is no match.
    const std::string_view text = objectBytes.substr(at, end - at);
    const std::optional<DateTime> date = parseRecordedDate(text);
    if (!date || formatLocalDateTime(*date) != text) return false;
  }
  return true;
}

}  // namespace mirebay
