/*
 * Checks how a run's status becomes one text line and how often such lines are let through.
 * statusLine is given RunStatus values from statusOf and guessedStatusOf, and its output is
 * compared with whole expected lines. The time-left test compares only the part after the last ",
 * ". StatusLines::take gets a status and a time point and returns a line only when it decides to
 * tell one. The test checks both whether it told and that the line equals statusLine of the same
 * status.
 */
#include "status_line.h"

#include <gtest/gtest.h>

#include "status_samples.h"

using namespace mirebay;
using namespace std::chrono_literals;

using mirebay::test::guessedStatusOf;
using mirebay::test::statusOf;

// Elapsed time is cut to whole units, never rounded up. 6,900 ms shows as 6s, 205 s as 3m25s, and
// 1h02m05s as 1h02m, so seconds drop once hours show. The album listing shows a single count with
// "page" or "pages", and a listing with no total shows no count at all.
TEST(StatusLine, TellsPhaseItemsRequestsElapsedAndTimeLeft) {
  struct Case {
    RunStatus status;
    const char* expected;
  } cases[] = {
      {statusOf(RunPhase::DiaryListing, 0, 0, 1, 300ms),
       "status diary listing, 1 request, 0s elapsed, estimating time left"},
      {statusOf(RunPhase::DiaryListing, 3, 24, 12, 6'900ms),
       "status diary listing 3/24 months, 12 requests, 6s elapsed, estimating time left"},
      {statusOf(RunPhase::DiaryEntries, 120, 340, 412, 205s, TimeLeft{25min + 50s, {}, 37min}),
       "status diary entries 120/340, 412 requests, 3m25s elapsed, diary about 25-37m left, then "
       "the albums (not counted yet)"},
      {guessedStatusOf(RunPhase::DiaryImages, 35, 812, 7'000, 1h + 2min + 5s,
                       {1h + 58min, 2h + 8min}),
       "status diary images 35/812, 7000 requests, 1h02m elapsed, about 1h55m-2h10m left "
       "(albums guessed from the earlier export)"},
      {statusOf(RunPhase::DiaryImages, 812, 812, 7'777, 3h, TimeLeft{1s, {}, 3s}),
       "status diary images 812/812, 7777 requests, 3h00m elapsed, diary at most 5s left, then "
       "the albums (not counted yet)"},
      {statusOf(RunPhase::AlbumListing, 1, 0, 7'001, 10h),
       "status album listing 1 page, 7001 requests, 10h00m elapsed, estimating time left"},
      {statusOf(RunPhase::AlbumListing, 2, 0, 7'002, 60s),
       "status album listing 2 pages, 7002 requests, 1m00s elapsed, estimating time left"},
      {statusOf(RunPhase::Albums, 4, 8, 20, 10s, TimeLeft{42s, 52s}),
       "status albums 4/8, 20 requests, 10s elapsed, about 40-55s left"},
      {statusOf(RunPhase::AlbumImages, 240, 240, 300, 100s, TimeLeft{0ms, 0ms}),
       "status album images 240/240, 300 requests, 1m40s elapsed, 0s left"},
  };
  // Each case compares the full line, so any change of wording or separators fails here.
  for (const Case& c : cases) EXPECT_EQ(statusLine(c.status), c.expected);
}

// A resumed run tells how many of the phase's items came from the earlier run.
TEST(StatusLine, ReusedItemsOfAResumedRun) {
  RunStatus status = statusOf(RunPhase::DiaryEntries, 812, 1004, 30, 20s);
  // Here every item done so far came from the earlier run: 812 of 812.
  status.reused = 812;
  EXPECT_EQ(statusLine(status),
            "status diary entries 812/1004 (reused 812), 30 requests, 20s elapsed, estimating "
            "time left");
}

// Rounded outward, so that what is shown still holds the range: 5 s steps up to 55 s, 10 s up
// to three minutes, minutes up to an hour, 5 minutes beyond.
TEST(StatusLine, TimeLeftIsARangeRoundedOutward) {
  // Both ends use the step of the band the upper end falls in. For {55s, 56s} the step is 10 s, so
  // 55 s rounds down to 50s and 56 s up to 1m. A lower end rounding to zero gives "at most", as
  // with {40s, 4min}. An open upper end gives "at least", and with a 2 s lower end it says nothing
  // but "estimating".
  struct Case {
    TimeLeft timeLeft;
    const char* expected;
  } cases[] = {
      {{1s, 4s}, "at most 5s left"},
      {{50s, 55s}, "about 50-55s left"},
      {{55s, 56s}, "about 50s-1m left"},
      {{85s, 100s}, "about 1m20s-1m40s left"},
      {{92s, 92s}, "about 1m30s-1m40s left"},
      {{40s, 4min}, "at most 4m left"},
      {{20min + 30s, 29min + 10s}, "about 20-30m left"},
      {{59min + 10s, 61min}, "about 55m-1h05m left"},
      {{3h, 3h}, "about 3h left"},
      {{26h + 57min, 27h + 1min}, "about 26h55m-27h05m left"},
      {{30s, {}}, "at least 30s left"},
      {{2min + 7s, {}}, "at least 2m left"},
      {{2s, {}}, "estimating time left"},
      {{0ms, 0ms}, "0s left"},
  };
  for (const Case& c : cases) {
    const std::string line = statusLine(statusOf(RunPhase::AlbumImages, 1, 9, 2, 1s, c.timeLeft));
    // The text after the last ", " is just the time-left part; streaming the expected text names
    // the failing case.
    EXPECT_EQ(line.substr(line.rfind(", ") + 2), c.expected) << c.expected;
  }
}

// The first status has no items known and is not told. Telling again within a phase needs both
// enough time and a changed item count, so a lone extra request at 600 ms is not told. A phase
// change is told at once, even 10 ms later.
TEST(StatusLines, OneLinePerItemAtMostOnePerIntervalWithinAPhase) {
  const auto start = std::chrono::steady_clock::now();
  struct Step {
    RunStatus status;
    std::chrono::milliseconds at;
    bool told;
  } steps[] = {
      {statusOf(RunPhase::DiaryListing, 0, 0, 1, 0ms), 0ms, false},  // nothing known yet
      {statusOf(RunPhase::DiaryListing, 0, 2, 1, 10ms), 10ms, true},
      {statusOf(RunPhase::DiaryListing, 1, 2, 2, 20ms), 20ms, false},    // too soon
      {statusOf(RunPhase::DiaryListing, 1, 2, 3, 300ms), 300ms, true},   // the item not told yet
      {statusOf(RunPhase::DiaryListing, 1, 2, 4, 600ms), 600ms, false},  // only a request more
      {statusOf(RunPhase::DiaryEntries, 0, 3, 4, 610ms), 610ms, true},   // a new phase at once
      {statusOf(RunPhase::DiaryImages, 0, 0, 9, 620ms), 620ms, true},
      {statusOf(RunPhase::DiaryImages, 0, 0, 9, 900ms), 900ms, false},
  };
  StatusLines lines;
  for (const Step& step : steps) {
    // Times are given as start plus an offset, so the test never really waits.
    const std::optional<std::string> line = lines.take(step.status, start + step.at);
    EXPECT_EQ(line.has_value(), step.told) << step.at.count();
    if (line) {
      EXPECT_EQ(*line, statusLine(step.status));
    }
  }
}
