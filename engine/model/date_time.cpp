/*
 * Builds, checks and formats local date-times to the minute. The string overload accepts only
 * plain decimal digits and hands the numbers to the int overload, which checks every range against
 * the Gregorian calendar and throws an ExportError naming the value that is wrong; isValidDateTime
 * applies the same checks without throwing. formatDateTime writes an ISO 8601 time with a UTC
 * offset, and stampForReading reformats a "yyyymmdd_hhnnss" stamp.
 */
#include "model/date_time.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <string>

#include "model/export_error.h"
#include "text/message_text.h"

namespace mirebay {

namespace {

std::string describe(int year, int month, int day, int hour, int minute) {
  char text[64];
  // Shows the values as given, even out of range; 64 bytes hold five ints of any size with their
  // separators.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", year, month, day, hour, minute);
  return text;
}

bool isLeapYear(int year) {
  // 1900 is no leap year, 2000 is one.
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
  static constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // month must already lie in 1..12; makeDateTime checks it before the day.
  return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// Only plain decimal digits: no sign, no blanks, nothing from_chars would skip or accept.
bool parseDigits(std::string_view text, int& value) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Too many digits for an int, such as "99999999999", fail with result_out_of_range.
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

DateTime makeDateTime(std::string_view year, std::string_view month, std::string_view day,
                      std::string_view hour, std::string_view minute, std::string_view where) {
  const std::string prefix = where.empty() ? std::string() : std::string(where) + ": ";
  const std::array<std::pair<const char*, std::string_view>, 5> parts{
      {{"year", year}, {"month", month}, {"day", day}, {"hour", hour}, {"minute", minute}}};
  std::array<int, 5> values{};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // The first part that fails stops the loop; the message shows all five parts, each cut to 40
    // characters.
    if (!parseDigits(parts[i].second, values[i])) {
      // The digits come from a page and may run to any length.
      auto shown = [](std::string_view digits) { return forMessage(digits, 40); };
      throw ExportError(prefix + "invalid date-time " + shown(year) + "-" + shown(month) + "-" +
                        shown(day) + " " + shown(hour) + ":" + shown(minute) + ": " +
                        parts[i].first + " \"" + shown(parts[i].second) +
                        "\" is not a decimal number that fits");
    }
  }
  return makeDateTime(values[0], values[1], values[2], values[3], values[4], where);
}

DateTime makeDateTime(int year, int month, int day, int hour, int minute, std::string_view where) {
  auto fail = [&](const std::string& reason) {
    throw ExportError((where.empty() ? std::string() : std::string(where) + ": ") +
                      "invalid date-time " + describe(year, month, day, hour, minute) + ": " +
                      reason);
  };
  if (year < 1 || year > 9999) fail("year " + std::to_string(year) + " out of range");
  if (month < 1 || month > 12) fail("month " + std::to_string(month) + " out of range");
  // Day 29 of month 2 passes only in a leap year, so 2023-02-29 is refused.
  if (day < 1 || day > daysInMonth(year, month))
    fail("day " + std::to_string(day) + " out of range");
  if (hour < 0 || hour > 23) fail("hour " + std::to_string(hour) + " out of range");
  if (minute < 0 || minute > 59) fail("minute " + std::to_string(minute) + " out of range");
  return {year, month, day, hour, minute};
}

bool isValidDateTime(const DateTime& value) {
  return value.year >= 1 && value.year <= 9999 && value.month >= 1 && value.month <= 12 &&
         value.day >= 1 && value.day <= daysInMonth(value.year, value.month) && value.hour >= 0 &&
         value.hour <= 23 && value.minute >= 0 && value.minute <= 59;
}

std::string formatDateTime(const DateTime& value, std::chrono::minutes utcOffset) {
  char text[48];
  int length = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:00.000", value.year,
                             value.month, value.day, value.hour, value.minute);
  const long offsetMinutes = static_cast<long>(utcOffset.count());
  if (offsetMinutes == 0) {
    // A zero offset is written as "Z", never "+00:00".
    std::snprintf(text + length, sizeof text - length, "Z");
  } else {
    const long magnitude = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    // -300 minutes gives "-05:00", and +570 gives "+09:30".
    std::snprintf(text + length, sizeof text - length, "%c%02ld:%02ld",
                  offsetMinutes < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
  }
  return text;
}

std::string stampForReading(const std::string& stamp) {
  // Fifteen characters, digits and underscores only, with an underscore at index 8: the shape
  // "yyyymmdd_hhnnss".
  const bool wellFormed = stamp.size() == 15 && stamp[8] == '_' &&
                          std::all_of(stamp.begin(), stamp.end(),
                                      [](char c) { return c == '_' || (c >= '0' && c <= '9'); });
  if (!wellFormed) return stamp;
  // The fields are cut at fixed positions without being checked as a date.
  return stamp.substr(0, 4) + "-" + stamp.substr(4, 2) + "-" + stamp.substr(6, 2) + " " +
         stamp.substr(9, 2) + ":" + stamp.substr(11, 2) + ":" + stamp.substr(13, 2);
}

}  // namespace mirebay
