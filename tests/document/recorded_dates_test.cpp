/*
 * Checks datesWrittenAlike. A record's bytes pass only when each created_at date in them would be
 * written the same way under the time zone set for the case. So an offset other than the zone's at
 * that date fails, and so do a date without a time or an impossible date. Bytes with no dates at
 * all pass.
 */
#include "document/recorded_dates.h"

#include <gtest/gtest.h>

#include "test_text.h"

using namespace mirebay;
using namespace mirebay::test;

TEST(RecordedDates, AnObjectIsAlikeWhenEveryDateReadsTheSameInTodaysZone) {
  // The body holds the key and a non-date as plain text. The Tokyo case still passes, so text
  // inside a string value is not taken for a date property.
  const std::string tokyoEntry =
      "{\r\n      \"body\": \"\\\"created_at\\\": \\\"not a date\",\r\n"
      "      \"created_at\": \"2012-05-06T21:30:00.000+09:00\",\r\n"
      "      \"comments\": [\r\n        {\r\n"
      "          \"created_at\": \"2012-12-24T07:00:00.000+09:00\"\r\n        }\r\n      ]\r\n    "
      "}";
  const std::string summerInLondon = "{\"created_at\": \"2012-07-01T10:00:00.000+01:00\"}";
  const std::string winterInLondon = "{\"created_at\": \"2012-01-01T10:00:00.000Z\"}";
  const struct {
    const char* zone;
    std::string bytes;
    bool alike;
  } cases[] = {
      {"Asia/Tokyo", tokyoEntry, true},
      {"UTC", tokyoEntry, false},
      {"Asia/Tokyo", "{}", true},
      {"Europe/London", summerInLondon + winterInLondon, true},
      {"UTC", summerInLondon, false},
      {"UTC", winterInLondon, true},
      {"UTC", "{\"created_at\": \"2012-01-01\"}", false},
      // From a journal anyone may have written: a date that does not exist is no match.
      {"UTC", "{\"created_at\": \"2012-13-01T10:00:00.000Z\"}", false},
      {"UTC", "{\"created_at\": \"2012-02-30T10:00:00.000Z\"}", false},
      {"UTC", "{\"created_at\": \"2o12-01-01T10:00:00.000Z\"}", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.bytes);
    ScopedTimeZone zone(c.zone);
    EXPECT_EQ(datesWrittenAlike(c.bytes), c.alike);
  }
}
