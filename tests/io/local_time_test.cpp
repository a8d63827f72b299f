#include "io/local_time.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <string>

#include "model/export_error.h"
#include "test_text.h"

namespace mirebay {
namespace {

// Every test may switch TZ; the previous zone comes back afterwards.
class ZoneTest : public ::testing::Test {
 protected:
  static void useZone(const char* zone) { test::ScopedTimeZone::use(zone); }

 private:
  test::ScopedTimeZone m_zone{getenv("TZ") ? getenv("TZ") : "UTC"};
};

struct FormatCase {
  const char* zone;
  DateTime value;
  const char* expected;
};

TEST_F(ZoneTest, FormatsLocalTimeWithTheZoneOffsetAtThatDate) {
  const FormatCase cases[] = {
      {"Asia/Tokyo", {2012, 5, 6, 21, 30}, "2012-05-06T21:30:00.000+09:00"},
      {"UTC", {2012, 5, 6, 21, 30}, "2012-05-06T21:30:00.000Z"},
      {"Asia/Kolkata", {2012, 5, 6, 21, 30}, "2012-05-06T21:30:00.000+05:30"},
      {"America/New_York", {2012, 7, 1, 12, 0}, "2012-07-01T12:00:00.000-04:00"},
      {"America/New_York", {2012, 1, 15, 12, 0}, "2012-01-15T12:00:00.000-05:00"},
      // The hour repeated when daylight saving ends takes standard time.
      {"America/New_York", {2012, 11, 4, 1, 30}, "2012-11-04T01:30:00.000-05:00"},
      {"America/New_York", {2012, 11, 4, 0, 59}, "2012-11-04T00:59:00.000-04:00"},
      {"America/New_York", {2012, 11, 4, 2, 0}, "2012-11-04T02:00:00.000-05:00"},
      // The hour skipped when it begins takes the offset in force before the skip.
      {"America/New_York", {2012, 3, 11, 2, 30}, "2012-03-11T02:30:00.000-05:00"},
      {"America/New_York", {2012, 3, 11, 1, 59}, "2012-03-11T01:59:00.000-05:00"},
      {"America/New_York", {2012, 3, 11, 3, 0}, "2012-03-11T03:00:00.000-04:00"},
      // Southern hemisphere: daylight saving spans the new year.
      {"Australia/Sydney", {2012, 4, 1, 2, 30}, "2012-04-01T02:30:00.000+10:00"},
      {"Australia/Sydney", {2012, 10, 7, 2, 30}, "2012-10-07T02:30:00.000+10:00"},
      {"Australia/Sydney", {2013, 1, 10, 9, 0}, "2013-01-10T09:00:00.000+11:00"},
      // Standard time at zero offset is "Z" even where the summer offset is not.
      {"Europe/London", {2012, 10, 28, 1, 30}, "2012-10-28T01:30:00.000Z"},
      {"Europe/London", {2012, 7, 1, 1, 30}, "2012-07-01T01:30:00.000+01:00"},
      // Local mean times have seconds in their offsets: whole minutes, cut toward zero.
      {"Asia/Tokyo", {1880, 1, 1, 0, 0}, "1880-01-01T00:00:00.000+09:18"},
      {"America/New_York", {1880, 1, 1, 0, 0}, "1880-01-01T00:00:00.000-04:56"},
      // The ends of the year range.
      {"UTC", {1, 1, 1, 0, 0}, "0001-01-01T00:00:00.000Z"},
      {"UTC", {9999, 12, 31, 23, 59}, "9999-12-31T23:59:00.000Z"},
      {"Asia/Tokyo", {9999, 12, 31, 23, 59}, "9999-12-31T23:59:00.000+09:00"},
      // A POSIX rule string, not a zone file.
      {"EST5EDT,M3.2.0,M11.1.0", {2012, 11, 4, 1, 30}, "2012-11-04T01:30:00.000-05:00"},
  };
  for (const FormatCase& c : cases) {
    useZone(c.zone);
    EXPECT_EQ(formatLocalDateTime(c.value), c.expected) << c.zone;
  }
}

TEST(LocalTime, RefusesAValueBuiltFieldByField) {
  EXPECT_THROW(localUtcOffset(DateTime{2013, 2, 29, 0, 0}), ExportError);
}

std::string formatStamp(time_t instant) {
  struct tm local {};
  localtime_r(&instant, &local);
  char text[32];
  strftime(text, sizeof text, "%Y%m%d_%H%M%S", &local);
  return text;
}

TEST_F(ZoneTest, StampIsTheLocalDateAndTimeNow) {
  useZone("Asia/Tokyo");
  const time_t before = time(nullptr);
  const std::string stamp = makeStamp();
  const time_t after = time(nullptr);
  ASSERT_EQ(stamp.size(), 15u);
  EXPECT_EQ(stamp[8], '_');
  // Fixed-width digits compare in time order.
  EXPECT_LE(formatStamp(before), stamp);
  EXPECT_LE(stamp, formatStamp(after));
}

}  // namespace
}  // namespace mirebay
