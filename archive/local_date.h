#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mirebay {

// A "created_at" value as the site showed it: local calendar time, shown without conversion.
struct LocalDate {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;

  int monthKey() const { return year * 100 + month; }
  auto operator<=>(const LocalDate&) const = default;
};

// Reads "2012-05-06T21:30..." (the zone designator is ignored); nothing when the text is not a
// valid date and time.
std::optional<LocalDate> parseLocalDate(std::string_view text);

// "2012年5月6日(日) 21:30"
std::string formatJapaneseDateTime(const LocalDate& date);
// "2012-05-06T21:30", for a <time datetime>.
std::string formatMachineDateTime(const LocalDate& date);
// "2012年5月"
std::string formatJapaneseMonth(int year, int month);

}  // namespace mirebay
