#include "run_report.h"

#include <gtest/gtest.h>

using namespace mirebay;

// A resumed run's box says how much was taken from earlier runs, when those runs read it, and
// that later changes on the site are only in a fresh export; a fresh run's box says none of it.
TEST(RunReport, AResumedRunTellsWhatItReusedAndFromWhen) {
  const char* const note =
      "再利用した日記とアルバムは %1 の実行で読んだときのままです。その後にサイトで変わった内容"
      "は、新しくエクスポートしたときだけに入ります。";
  RunOutcome outcome;
  outcome.summary.document = "/out/tavsns_20261217_090000.txt";
  outcome.summary.entries = 6;
  outcome.summary.albums = 2;
  outcome.summary.imagesStored = 10;
  EXPECT_FALSE(completionText(outcome).contains("再利用"));

  outcome.summary.reusedEntries = 4;
  outcome.summary.reusedAlbums = 1;
  outcome.summary.reusedImages = 7;
  outcome.summary.oldestReused = "20261217_081500";
  outcome.summary.newestReused = "20261217_081500";
  const QString text = completionText(outcome);
  EXPECT_TRUE(
      text.contains("前回の保存から再利用: 日記 4 / 6 件、アルバム 1 / 2 件、画像 7 / 10 枚"))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QString(note).arg("2026-12-17 08:15:00"))) << text.toStdString();

  outcome.summary.newestReused = "20261217_084000";
  EXPECT_TRUE(completionText(outcome).contains(
      QString(note).arg("2026-12-17 08:15:00〜2026-12-17 08:40:00")));
}
