#pragma once

#include <string>
#include <string_view>

namespace mirebay {

// A local calendar date with a time of day to the minute and no time zone.
struct TDateTime {
  int Year = 1;
  int Month = 1;
  int Day = 1;
  int Hour = 0;
  int Minute = 0;

  bool operator==(const TDateTime&) const = default;
};

// Builds a date-time from the decimal digit strings a page shows. Throws TExportError naming the
// value when a string is not a decimal number that fits, or the numbers form no valid date
// (year 1..9999) or time of day. AWhere, when given, leads the message (the page it came from).
TDateTime MakeDateTime(std::string_view AYear, std::string_view AMonth, std::string_view ADay,
                       std::string_view AHour, std::string_view AMinute,
                       std::string_view AWhere = {});
TDateTime MakeDateTime(int AYear, int AMonth, int ADay, int AHour, int AMinute,
                       std::string_view AWhere = {});

// "yyyy-mm-ddThh:nn:ss.zzz" followed by the local zone's offset at that local time ("Z",
// "+09:00", "-05:00"). A time repeated when daylight saving ends takes the standard offset; a
// time skipped when it begins takes the offset in force just before the skip.
std::string FormatDateTime(const TDateTime& AValue);

// The local date and time now, "yyyymmdd_hhnnss".
std::string MakeStamp();

}  // namespace mirebay
