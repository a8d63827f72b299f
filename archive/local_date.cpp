/*
 * Formats a DateTime's stored fields as Japanese or machine-readable text, without any time zone
 * conversion; only the weekday is computed, from a std::chrono calendar day built from year, month
 * and day.
 */
#include "archive/local_date.h"

#include <chrono>
#include <cstdio>

namespace mirebay {

namespace {

std::chrono::year_month_day calendarDay(const DateTime& date) {
  return std::chrono::year{date.year} / std::chrono::month{static_cast<unsigned>(date.month)} /
         std::chrono::day{static_cast<unsigned>(date.day)};
}

}  // namespace

std::string formatJapaneseDayTime(const DateTime& date) {
  static constexpr const char* kWeekdays[] = {"日", "月", "火", "水", "木", "金", "土"};
  // Converting to sys_days gives the weekday from the calendar; c_encoding counts Sunday as 0,
  // which matches kWeekdays starting at 日.
  const std::chrono::weekday weekday{std::chrono::sys_days{calendarDay(date)}};
  char text[48];
  std::snprintf(text, sizeof text, "%d日(%s) %02d:%02d", date.day, kWeekdays[weekday.c_encoding()],
                date.hour, date.minute);
  return text;
}

std::string formatJapaneseDateTime(const DateTime& date) {
  // Month part first, then day and time: 2012, 5, 6, 21:30 gives "2012年5月" + "6日(日) 21:30".
  return formatJapaneseMonth(date.year, date.month) + formatJapaneseDayTime(date);
}

std::string formatMachineDateTime(const DateTime& date) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d", date.year, date.month, date.day,
                date.hour, date.minute);
  return text;
}

std::string formatJapaneseMonth(int year, int month) {
  return std::to_string(year) + "年" + std::to_string(month) + "月";
}

}  // namespace mirebay
