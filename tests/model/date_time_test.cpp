/*
 * Checks both directions of the date-time model. formatDateTime writes a DateTime and a UTC offset
 * in ISO form with milliseconds. makeDateTime builds a DateTime from five digit strings, or throws
 * ExportError. That error's text repeats the whole input and names the field at fault, and the
 * tests pin that text exactly, so a change to any message has to be made here as well.
 */
#include "model/date_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "model/export_error.h"

namespace mirebay {
namespace {

// An offset of zero is written "Z", not "+00:00". A negative offset gets a minus sign with both
// hours and minutes: -(4*60+56) = -296 minutes gives "-04:56". Seconds and milliseconds come out
// as zeros in every case here.
TEST(DateTime, FormatsWithTheOffsetGiven) {
  const std::pair<std::chrono::minutes, const char*> cases[] = {
      {std::chrono::minutes(0), "2012-05-06T21:30:00.000Z"},
      {std::chrono::minutes(9 * 60), "2012-05-06T21:30:00.000+09:00"},
      {std::chrono::minutes(5 * 60 + 30), "2012-05-06T21:30:00.000+05:30"},
      {std::chrono::minutes(-(4 * 60 + 56)), "2012-05-06T21:30:00.000-04:56"},
  };
  for (const auto& [offset, expected] : cases)
    EXPECT_EQ(formatDateTime({2012, 5, 6, 21, 30}, offset), expected);
  // Year 1 is padded to four digits. An empty brace initialiser is an offset of zero minutes.
  EXPECT_EQ(formatDateTime({1, 1, 1, 0, 0}, {}), "0001-01-01T00:00:00.000Z");
}

// Fields may have leading zeros or a single digit. February 29 is accepted in 2012 and in 2000,
// which is divisible by 400, while 1900 is refused further down.
TEST(DateTime, BuildsFromDigitStrings) {
  EXPECT_EQ(makeDateTime("2012", "05", "06", "21", "30"), (DateTime{2012, 5, 6, 21, 30}));
  EXPECT_EQ(makeDateTime("2012", "2", "29", "0", "0"), (DateTime{2012, 2, 29, 0, 0}));
  EXPECT_EQ(makeDateTime("2000", "2", "29", "23", "59"), (DateTime{2000, 2, 29, 23, 59}));
  EXPECT_EQ(makeDateTime("0001", "01", "01", "00", "00"), (DateTime{1, 1, 1, 0, 0}));
}

// One refused input: the five fields exactly as passed, and the exact what() text expected for
// them.
struct InvalidCase {
  const char* year;
  const char* month;
  const char* day;
  const char* hour;
  const char* minute;
  const char* message;
};

// A field that parses is echoed in the message's date-time as a number, so year "0" shows as
// "0000". A field that does not parse is echoed verbatim, so "+5", " 6" and "" appear as given.
TEST(DateTime, RefusesValuesThatFormNoDateOrTime) {
  const InvalidCase cases[] = {
      {"2012", "13", "06", "21", "30", "invalid date-time 2012-13-06 21:30: month 13 out of range"},
      {"2012", "00", "06", "21", "30", "invalid date-time 2012-00-06 21:30: month 0 out of range"},
      {"2012", "05", "32", "21", "30", "invalid date-time 2012-05-32 21:30: day 32 out of range"},
      {"2012", "04", "31", "21", "30", "invalid date-time 2012-04-31 21:30: day 31 out of range"},
      {"2013", "02", "29", "21", "30", "invalid date-time 2013-02-29 21:30: day 29 out of range"},
      {"1900", "02", "29", "21", "30", "invalid date-time 1900-02-29 21:30: day 29 out of range"},
      {"2012", "05", "00", "21", "30", "invalid date-time 2012-05-00 21:30: day 0 out of range"},
      {"2012", "05", "06", "24", "00", "invalid date-time 2012-05-06 24:00: hour 24 out of range"},
      {"2012", "05", "06", "21", "60",
       "invalid date-time 2012-05-06 21:60: minute 60 out of range"},
      {"0", "05", "06", "21", "30", "invalid date-time 0000-05-06 21:30: year 0 out of range"},
      {"10000", "05", "06", "21", "30",
       "invalid date-time 10000-05-06 21:30: year 10000 out of range"},
      {"12345678901234567890", "05", "06", "21", "30",
       "invalid date-time 12345678901234567890-05-06 21:30: year \"12345678901234567890\" is not "
       "a decimal number that fits"},
      {"2012", "", "06", "21", "30",
       "invalid date-time 2012--06 21:30: month \"\" is not a decimal number that fits"},
      {"2012", "05", "06", "21", "3O",
       "invalid date-time 2012-05-06 21:3O: minute \"3O\" is not a decimal number that fits"},
      {"2012", "+5", "06", "21", "30",
       "invalid date-time 2012-+5-06 21:30: month \"+5\" is not a decimal number that fits"},
      {"2012", "05", " 6", "21", "30",
       "invalid date-time 2012-05- 6 21:30: day \" 6\" is not a decimal number that fits"},
      // Full-width digits are digits to Unicode, not to a page's date.
      {"2012", "05", "06", "\xEF\xBC\x92\xEF\xBC\x91", "30",
       "invalid date-time 2012-05-06 \xEF\xBC\x92\xEF\xBC\x91:30: hour "
       "\"\xEF\xBC\x92\xEF\xBC\x91\" is not a decimal number that fits"},
  };
  for (const InvalidCase& c : cases) {
    // Each case has to throw. Reaching ADD_FAILURE means the input was accepted. An exception of
    // any type other than ExportError escapes the loop and fails the test.
    try {
      makeDateTime(c.year, c.month, c.day, c.hour, c.minute);
      ADD_FAILURE() << "accepted " << c.message;
    } catch (const ExportError& error) {
      // EXPECT_STREQ compares the two C strings by content, not by pointer.
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace mirebay
