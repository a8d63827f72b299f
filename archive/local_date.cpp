#include "archive/local_date.h"

#include <chrono>
#include <cstdio>

namespace mirebay {

namespace {

std::optional<int> digitsAt(std::string_view text, std::size_t pos, std::size_t count) {
  if (pos + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

std::chrono::year_month_day calendarDay(const DateTime& date) {
  return std::chrono::year{date.year} / std::chrono::month{static_cast<unsigned>(date.month)} /
         std::chrono::day{static_cast<unsigned>(date.day)};
}

}  // namespace

std::optional<DateTime> parseLocalDate(std::string_view text) {
  // yyyy-mm-ddThh:mm
  if (text.size() < 16 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':') {
    return std::nullopt;
  }
  const auto year = digitsAt(text, 0, 4), month = digitsAt(text, 5, 2), day = digitsAt(text, 8, 2),
             hour = digitsAt(text, 11, 2), minute = digitsAt(text, 14, 2);
  if (!year || !month || !day || !hour || !minute || *hour > 23 || *minute > 59) {
    return std::nullopt;
  }
  DateTime date{*year, *month, *day, *hour, *minute};
  if (*year == 0 || !calendarDay(date).ok()) return std::nullopt;
  return date;
}

std::string formatJapaneseDayTime(const DateTime& date) {
  static constexpr const char* kWeekdays[] = {"日", "月", "火", "水", "木", "金", "土"};
  const std::chrono::weekday weekday{std::chrono::sys_days{calendarDay(date)}};
  char text[48];
  std::snprintf(text, sizeof text, "%d日(%s) %02d:%02d", date.day, kWeekdays[weekday.c_encoding()],
                date.hour, date.minute);
  return text;
}

std::string formatJapaneseDateTime(const DateTime& date) {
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
