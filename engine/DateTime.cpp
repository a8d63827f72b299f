#include "DateTime.h"

#include <time.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "ExportError.h"

namespace mirebay {

namespace {

std::string Describe(int AYear, int AMonth, int ADay, int AHour, int AMinute) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", AYear, AMonth, ADay, AHour, AMinute);
  return text;
}

bool IsLeapYear(int AYear) {
  return (AYear % 4 == 0 && AYear % 100 != 0) || AYear % 400 == 0;
}

int DaysInMonth(int AYear, int AMonth) {
  static constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return AMonth == 2 && IsLeapYear(AYear) ? 29 : days[AMonth - 1];
}

// Only plain decimal digits: no sign, no blanks, nothing from_chars would skip or accept.
bool ParseDigits(std::string_view AText, int& AValue) {
  if (AText.empty()) return false;
  for (char c : AText)
    if (c < '0' || c > '9') return false;
  auto [end, error] = std::from_chars(AText.data(), AText.data() + AText.size(), AValue);
  return error == std::errc() && end == AText.data() + AText.size();
}

// The local zone's offset from UTC at the instant, in seconds east, with its DST flag.
struct TZoneOffset {
  long Seconds;
  bool IsDst;
};

TZoneOffset OffsetAt(time_t AInstant) {
  struct tm local {};
  if (!localtime_r(&AInstant, &local))
    throw TExportError("cannot convert instant " + std::to_string(AInstant) + " to local time");
  return {local.tm_gmtoff, local.tm_isdst > 0};
}

// The offset that maps the local fields to an instant. ALocalAsUtc is the fields read as if they
// were UTC, so a candidate offset o fits when the zone's offset at ALocalAsUtc - o is o itself.
// The candidates are the offsets in force within a day either side, which covers every zone's
// range of offsets as long as no two transitions fall within a day of each other.
long LocalOffset(time_t ALocalAsUtc) {
  constexpr time_t day = 24 * 60 * 60;
  std::vector<long> candidates;
  auto addCandidate = [&candidates](long AOffset) {
    for (long known : candidates)
      if (known == AOffset) return;
    candidates.push_back(AOffset);
  };
  addCandidate(OffsetAt(ALocalAsUtc - day).Seconds);
  addCandidate(OffsetAt(ALocalAsUtc).Seconds);
  addCandidate(OffsetAt(ALocalAsUtc + day).Seconds);

  const TZoneOffset* chosen = nullptr;
  std::vector<TZoneOffset> fits;
  long largest = candidates.front();
  for (long candidate : candidates) {
    if (candidate > largest) largest = candidate;
    TZoneOffset actual = OffsetAt(ALocalAsUtc - candidate);
    if (actual.Seconds == candidate) fits.push_back(actual);
  }
  // A repeated local time fits twice: the standard-time offset wins; if both are standard (a
  // zone that moved its clock back for good), the earlier instant, i.e. the larger offset.
  for (const TZoneOffset& fit : fits) {
    if (fit.IsDst) continue;
    if (!chosen || chosen->IsDst || fit.Seconds > chosen->Seconds) chosen = &fit;
  }
  if (!chosen && !fits.empty()) chosen = &fits.front();
  if (chosen) return chosen->Seconds;
  // A skipped local time fits none. The clock jumped forward, so the larger candidate offset
  // gives the earlier instant, which lies just before the skip.
  return OffsetAt(ALocalAsUtc - largest).Seconds;
}

}  // namespace

TDateTime MakeDateTime(std::string_view AYear, std::string_view AMonth, std::string_view ADay,
                       std::string_view AHour, std::string_view AMinute, std::string_view AWhere) {
  const std::string where = AWhere.empty() ? std::string() : std::string(AWhere) + ": ";
  const std::array<std::pair<const char*, std::string_view>, 5> parts{
      {{"year", AYear}, {"month", AMonth}, {"day", ADay}, {"hour", AHour}, {"minute", AMinute}}};
  std::array<int, 5> values{};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (!ParseDigits(parts[i].second, values[i])) {
      throw TExportError(where + "invalid date-time " + std::string(AYear) + "-" +
                         std::string(AMonth) + "-" + std::string(ADay) + " " + std::string(AHour) +
                         ":" + std::string(AMinute) + ": " + parts[i].first + " \"" +
                         std::string(parts[i].second) + "\" is not a decimal number that fits");
    }
  }
  return MakeDateTime(values[0], values[1], values[2], values[3], values[4], AWhere);
}

TDateTime MakeDateTime(int AYear, int AMonth, int ADay, int AHour, int AMinute,
                       std::string_view AWhere) {
  auto fail = [&](const std::string& AReason) {
    throw TExportError((AWhere.empty() ? std::string() : std::string(AWhere) + ": ") +
                       "invalid date-time " + Describe(AYear, AMonth, ADay, AHour, AMinute) + ": " +
                       AReason);
  };
  if (AYear < 1 || AYear > 9999) fail("year " + std::to_string(AYear) + " out of range");
  if (AMonth < 1 || AMonth > 12) fail("month " + std::to_string(AMonth) + " out of range");
  if (ADay < 1 || ADay > DaysInMonth(AYear, AMonth))
    fail("day " + std::to_string(ADay) + " out of range");
  if (AHour < 0 || AHour > 23) fail("hour " + std::to_string(AHour) + " out of range");
  if (AMinute < 0 || AMinute > 59) fail("minute " + std::to_string(AMinute) + " out of range");
  return {AYear, AMonth, ADay, AHour, AMinute};
}

std::string FormatDateTime(const TDateTime& AValue) {
  // A value built field by field bypasses MakeDateTime; timegm would quietly normalise it.
  MakeDateTime(AValue.Year, AValue.Month, AValue.Day, AValue.Hour, AValue.Minute);
  tzset();
  struct tm fields {};
  fields.tm_year = AValue.Year - 1900;
  fields.tm_mon = AValue.Month - 1;
  fields.tm_mday = AValue.Day;
  fields.tm_hour = AValue.Hour;
  fields.tm_min = AValue.Minute;
  const long offsetMinutes = LocalOffset(timegm(&fields)) / 60;  // truncates toward zero

  char text[48];
  int length = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:00.000", AValue.Year,
                             AValue.Month, AValue.Day, AValue.Hour, AValue.Minute);
  if (offsetMinutes == 0) {
    std::snprintf(text + length, sizeof text - length, "Z");
  } else {
    const long magnitude = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    std::snprintf(text + length, sizeof text - length, "%c%02ld:%02ld",
                  offsetMinutes < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
  }
  return text;
}

std::string MakeStamp() {
  tzset();
  time_t now = time(nullptr);
  struct tm local {};
  if (!localtime_r(&now, &local)) throw TExportError("cannot read the local date and time");
  char text[32];
  strftime(text, sizeof text, "%Y%m%d_%H%M%S", &local);
  return text;
}

}  // namespace mirebay
