// A run's settings made from the program's: the window and the headless runner build them alike.
#include "run/run_settings.h"

#include <gtest/gtest.h>

#include "io/output_folder.h"

using namespace mirebay;
using namespace std::chrono_literals;

TEST(RunSettingsFor, TakesTheSiteAndEveryLimitOfTheSettings) {
  Settings settings{"https://sns.example.org/sns/", "https://sns.example.org/"};
  settings.maxPageBytes = 1;
  settings.maxImageBytes = 2;
  settings.freeSpaceReserve = 3;
  settings.minRate = 4;
  settings.rateWindow = 5s;
  settings.maxPageTime = 6s;
  settings.maxImageTime = 7s;
  const RunSettings run = runSettingsFor(settings, "/tmp/out", "front end/1.0");
  EXPECT_EQ(run.snsBaseUrl, "https://sns.example.org/sns/");
  EXPECT_EQ(run.outputFolder, "/tmp/out");
  EXPECT_EQ(run.maxPageBytes, 1u);
  EXPECT_EQ(run.maxImageBytes, 2u);
  EXPECT_EQ(run.freeSpaceReserve, 3u);
  EXPECT_EQ(run.minRate, 4u);
  EXPECT_EQ(run.rateWindow, 5s);
  EXPECT_EQ(run.maxPageTime, 6s);
  EXPECT_EQ(run.maxImageTime, 7s);
  // The site's pacing is never the settings' to change.
  EXPECT_EQ(run.pause, 500ms);
  EXPECT_TRUE(run.resumeFrom.empty());
}

TEST(RunSettingsFor, TheSettingsUserAgentWinsOverTheFrontEnds) {
  Settings settings{"https://sns.example.org/sns/", "https://sns.example.org/"};
  EXPECT_EQ(runSettingsFor(settings, {}, "browser/1.0").userAgent, "browser/1.0");
  settings.userAgent = "chosen/2.0";
  EXPECT_EQ(runSettingsFor(settings, {}, "browser/1.0").userAgent, "chosen/2.0");
}

TEST(OutputFolderOf, TheNamedFolderElseTheDefault) {
  Settings settings;
  EXPECT_EQ(outputFolderOf(settings), chooseOutputFolder(std::nullopt));
  settings.outputDir = "/somewhere/else";
  EXPECT_EQ(outputFolderOf(settings), "/somewhere/else");
}
