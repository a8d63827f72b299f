#pragma once

#include <string>

#include "model/date_time.h"

namespace mirebay {

// A document's date is local calendar time as the site showed it, shown without conversion.

// yyyymm: the key of the date's month.
inline int monthKey(const DateTime& date) {
  return date.year * 100 + date.month;
}

// "2012年5月6日(日) 21:30"
std::string formatJapaneseDateTime(const DateTime& date);
// "6日(日) 21:30", within its month
std::string formatJapaneseDayTime(const DateTime& date);
// "2012-05-06T21:30", for a <time datetime>.
std::string formatMachineDateTime(const DateTime& date);
// "2012年5月"
std::string formatJapaneseMonth(int year, int month);

}  // namespace mirebay
