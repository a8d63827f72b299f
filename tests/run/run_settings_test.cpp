// A run's settings made from the program's: the window and the headless runner build them alike.
#include "run/run_settings.h"

#include <gtest/gtest.h>

#include "io/output_folder.h"

using namespace mirebay;
using namespace std::chrono_literals;

// Each limit gets a distinct value, 1 to 7, so a limit copied into the wrong field of the run's
// limits fails its own check.
TEST(RunSettingsFor, TakesTheSiteAndEveryLimitOfTheSettings) {
  Settings settings{"https://sns.example.org/sns/", "https://sns.example.org/"};
  settings.limits.maxPageBytes = 1;
  settings.limits.maxImageBytes = 2;
  settings.limits.freeSpaceReserve = 3;
  settings.limits.minRate = 4;
  settings.limits.rateWindow = 5s;
  settings.limits.maxPageTime = 6s;
  settings.limits.maxImageTime = 7s;
  // The output folder is passed beside the settings, not read from them; the third argument is the
  // front end's user agent.
  const RunSettings run = runSettingsFor(settings, "/tmp/out", "front end/1.0");
  EXPECT_EQ(run.snsBaseUrl, "https://sns.example.org/sns/");
  EXPECT_EQ(run.outputFolder, "/tmp/out");
  EXPECT_EQ(run.limits.maxPageBytes, 1u);
  EXPECT_EQ(run.limits.maxImageBytes, 2u);
  EXPECT_EQ(run.limits.freeSpaceReserve, 3u);
  EXPECT_EQ(run.limits.minRate, 4u);
  EXPECT_EQ(run.limits.rateWindow, 5s);
  EXPECT_EQ(run.limits.maxPageTime, 6s);
  EXPECT_EQ(run.limits.maxImageTime, 7s);
  // The site's pacing is never the settings' to change.
  EXPECT_EQ(run.pause, 500ms);
  // A run built from the settings alone starts afresh, with nothing to resume from.
  EXPECT_TRUE(run.resumeFrom.empty());
}

// The front end's user agent is taken only while the settings name none; once they do, theirs
// wins.
TEST(RunSettingsFor, TheSettingsUserAgentWinsOverTheFrontEnds) {
  Settings settings{"https://sns.example.org/sns/", "https://sns.example.org/"};
  EXPECT_EQ(runSettingsFor(settings, {}, "browser/1.0").userAgent, "browser/1.0");
  settings.userAgent = "chosen/2.0";
  EXPECT_EQ(runSettingsFor(settings, {}, "browser/1.0").userAgent, "chosen/2.0");
}

// With no folder named, the folder is the one chooseOutputFolder picks when given none.
TEST(OutputFolderOf, TheNamedFolderElseTheDefault) {
  Settings settings;
  EXPECT_EQ(outputFolderOf(settings), chooseOutputFolder(std::nullopt));
  settings.outputDir = "/somewhere/else";
  EXPECT_EQ(outputFolderOf(settings), "/somewhere/else");
}
