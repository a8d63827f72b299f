#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace mirebay {

// A local calendar date with a time of day to the minute and no time zone.
struct DateTime {
  int year = 1;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;

  auto operator<=>(const DateTime&) const = default;
};

// Builds a date-time from the decimal digit strings a page shows. Throws ExportError naming the
// value when a string is not a decimal number that fits, or the numbers form no valid date
// (year 1..9999) or time of day. where, when given, leads the message (the page it came from).
DateTime makeDateTime(std::string_view year, std::string_view month, std::string_view day,
                      std::string_view hour, std::string_view minute, std::string_view where = {});
DateTime makeDateTime(int year, int month, int day, int hour, int minute,
                      std::string_view where = {});

// Whether the fields form a valid date (year 1..9999) and time of day, as makeDateTime requires.
bool isValidDateTime(const DateTime& value);

// "yyyy-mm-ddThh:nn:ss.zzz" followed by the offset from UTC ("Z", "+09:00", "-05:00"); the
// local zone's offset comes from io/local_time.
std::string formatDateTime(const DateTime& value, std::chrono::minutes utcOffset);

// A stamp as a person reads it, "yyyy-mm-dd hh:nn:ss"; anything else unchanged.
std::string stampForReading(const std::string& stamp);

}  // namespace mirebay
