#include "io/local_time.h"

#include <time.h>

#include <vector>

#include "model/export_error.h"

namespace mirebay {

namespace {

// The local zone's offset from UTC at the instant, in seconds east, with its DST flag.
struct ZoneOffset {
  long seconds;
  bool isDst;
};

ZoneOffset offsetAt(time_t instant) {
  struct tm local {};
  if (!localtime_r(&instant, &local))
    throw ExportError("cannot convert instant " + std::to_string(instant) + " to local time");
  return {local.tm_gmtoff, local.tm_isdst > 0};
}

// The offset that maps the local fields to an instant. localAsUtc is the fields read as if they
// were UTC, so a candidate offset o fits when the zone's offset at localAsUtc - o is o itself.
// The candidates are the offsets in force within a day either side, which covers every zone's
// range of offsets as long as no two transitions fall within a day of each other.
long localOffset(time_t localAsUtc) {
  constexpr time_t day = 24 * 60 * 60;
  std::vector<long> candidates;
  auto addCandidate = [&candidates](long offset) {
    for (long known : candidates)
      if (known == offset) return;
    candidates.push_back(offset);
  };
  addCandidate(offsetAt(localAsUtc - day).seconds);
  addCandidate(offsetAt(localAsUtc).seconds);
  addCandidate(offsetAt(localAsUtc + day).seconds);

  const ZoneOffset* chosen = nullptr;
  std::vector<ZoneOffset> fits;
  long largest = candidates.front();
  for (long candidate : candidates) {
    if (candidate > largest) largest = candidate;
    ZoneOffset actual = offsetAt(localAsUtc - candidate);
    if (actual.seconds == candidate) fits.push_back(actual);
  }
  // A repeated local time fits twice: the standard-time offset wins; if both are standard (a
  // zone that moved its clock back for good), the earlier instant, i.e. the larger offset.
  for (const ZoneOffset& fit : fits) {
    if (fit.isDst) continue;
    if (!chosen || chosen->isDst || fit.seconds > chosen->seconds) chosen = &fit;
  }
  if (!chosen && !fits.empty()) chosen = &fits.front();
  if (chosen) return chosen->seconds;
  // A skipped local time fits none. The clock jumped forward, so the larger candidate offset
  // gives the earlier instant, which lies just before the skip.
  return offsetAt(localAsUtc - largest).seconds;
}

}  // namespace

std::chrono::minutes localUtcOffset(const DateTime& value) {
  // timegm would quietly normalise a value that is no date-time.
  makeDateTime(value.year, value.month, value.day, value.hour, value.minute);
  tzset();
  struct tm fields {};
  fields.tm_year = value.year - 1900;
  fields.tm_mon = value.month - 1;
  fields.tm_mday = value.day;
  fields.tm_hour = value.hour;
  fields.tm_min = value.minute;
  return std::chrono::minutes(localOffset(timegm(&fields)) / 60);  // truncates toward zero
}

std::string formatLocalDateTime(const DateTime& value) {
  return formatDateTime(value, localUtcOffset(value));
}

std::string makeStamp() {
  tzset();
  time_t now = time(nullptr);
  struct tm local {};
  if (!localtime_r(&now, &local)) throw ExportError("cannot read the local date and time");
  char text[32];
  strftime(text, sizeof text, "%Y%m%d_%H%M%S", &local);
  return text;
}

}  // namespace mirebay
