/*
 * Checks the archive's text helpers: percent-encoding a file name as one URL path segment, reading
 * the recorded timestamp form and rendering it in Japanese and machine form, and refusing any
 * string that is not a whole, valid timestamp.
 */
#include <gtest/gtest.h>

#include "archive/local_date.h"
#include "archive/url_path.h"
#include "document/recorded_dates.h"

namespace mirebay {
namespace {

TEST(EncodePathSegment, EncodesEverythingButUnreservedCharacters) {
  const std::pair<std::string, std::string> cases[] = {
      {"ai_1.png", "ai_1.png"},      {"a b.png", "a%20b.png"},
      {"#1?.png", "%231%3F.png"},    {"100%.png", "100%25.png"},
      {"猫.png", "%E7%8C%AB.png"},   {"a/b\\c", "a%2Fb%5Cc"},
      {"\"'<>&", "%22%27%3C%3E%26"}, {"~-_.", "~-_."},
  };
  for (const auto& [name, encoded] : cases) EXPECT_EQ(encodePathSegment(name), encoded) << name;
}

TEST(DateTime, ReadsTheWrittenFormAndShowsItUnconverted) {
  auto date = parseRecordedDate("2012-05-06T21:30:00.000+09:00");
  ASSERT_TRUE(date);
  EXPECT_EQ(formatJapaneseDateTime(*date), "2012年5月6日(日) 21:30");
  EXPECT_EQ(formatMachineDateTime(*date), "2012-05-06T21:30");
  // The month key is year times 100 plus month, so year 2012 and month 5 give 201205.
  EXPECT_EQ(monthKey(*date), 201205);

  // Another zone designator changes nothing: the site's local time is shown as it was.
  auto utc = parseRecordedDate("2000-02-29T00:05:00.000Z");
  ASSERT_TRUE(utc);
  EXPECT_EQ(formatJapaneseDateTime(*utc), "2000年2月29日(火) 00:05");
}

TEST(DateTime, RefusesWhatIsNoDate) {
  // Each text fails for its own reason: no time, month 13, the 29th of February in a common year,
  // hour 24, minute 60, slashes for dashes, a letter in the year, and year zero.
  for (const char* text :
       {"", "2012-05-06", "2012-13-01T00:00", "2013-02-29T10:00", "2012-05-06T24:00",
        "2012-05-06T10:60", "2012/05/06T10:00", "20x2-05-06T10:00", "0000-01-01T00:00"}) {
    EXPECT_FALSE(parseRecordedDate(text)) << text;
  }
}

}  // namespace
}  // namespace mirebay
