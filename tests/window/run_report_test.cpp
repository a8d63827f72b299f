#include "run_report.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace mirebay::test {
namespace {

TEST(RunReportTest, FailureSentenceFirstDetailApart) {
  const std::pair<FailureKind, const char*> cases[] = {
      {FailureKind::Connection, "エクスポートできませんでした。サイトとの接続に失敗しました。"},
      {FailureKind::Timeout, "エクスポートできませんでした。サイトから時間内に返事がありません"},
      {FailureKind::ServerBusy, "エクスポートできませんでした。サイトが混み合っているか"},
      {FailureKind::Certificate,
       "エクスポートできませんでした。サイトの証明書を確かめられなかった"},
      {FailureKind::SignedOut, "エクスポートできませんでした。ログインしていないか"},
      {FailureKind::File, "エクスポートできませんでした。ファイルまたはフォルダに書き込めません"},
      {FailureKind::PageField, "エクスポートできませんでした。ページに必要な項目が見つかりません"},
      {FailureKind::Other, "エクスポートできませんでした。予期しないエラーが発生しました。"},
      {FailureKind::Stopped, "エクスポートを途中で中止しました。"},
  };
  for (const auto& [kind, sentence] : cases) {
    const RunReport report = failureReport({kind, "GET http://x/sns/ failed: reset", {}});
    EXPECT_TRUE(report.text.startsWith(sentence)) << report.text.toStdString();
    // The run's own line, in English, only as a technical detail that says so; none for a stop.
    EXPECT_EQ(report.detail,
              kind == FailureKind::Stopped
                  ? QString()
                  : QString("技術的な詳細（英語）:\nGET http://x/sns/ failed: reset"));
    EXPECT_EQ(report.informative, "ファイルは何も作られていません。");
    EXPECT_FALSE(report.text.contains("クッキー") || report.informative.contains("クッキー"));
  }
}

// Only what is on disk is named; the counts come with it.
TEST(RunReportTest, NamesOnlyPathsThatExist) {
  TempDir folder;
  RunFailure failure{FailureKind::Connection, "reset", {}};
  ExportSummary& kept = failure.kept.summary;
  kept.document = folder.path() / "tavsns_20240101_120000.txt";
  kept.imageFolder = folder.path() / "20240101_120000";
  kept.entries = 12;
  failure.kept.archiveIndex = folder.path() / "tavsns_20240101_120000_archive" / "index.html";
  writeFileBytes(kept.document, "{}");

  RunReport report = failureReport(failure);
  EXPECT_TRUE(report.informative.startsWith("そこまでの内容は保存されています。\n日記 12 件"))
      << report.informative.toStdString();
  EXPECT_TRUE(report.informative.contains(QString::fromStdString(kept.document.string())));
  EXPECT_FALSE(report.informative.contains("画像のフォルダ"));
  EXPECT_FALSE(report.informative.contains("閲覧用ページ"));

  std::filesystem::create_directories(kept.imageFolder);
  std::filesystem::create_directories(failure.kept.archiveIndex.parent_path());
  writeFileBytes(failure.kept.archiveIndex, "<html>");
  report = failureReport(failure);
  EXPECT_TRUE(report.informative.contains("画像のフォルダ: " +
                                          QString::fromStdString(kept.imageFolder.string())));
  EXPECT_TRUE(
      report.informative.contains("閲覧用ページ（ブラウザで読めます）: " +
                                  QString::fromStdString(failure.kept.archiveIndex.string())));
}

TEST(RunReportTest, CompletionCountsAndArchiveProblem) {
  TempDir folder;
  FinishedExport outcome;
  outcome.summary.document = folder.path() / "tavsns_20240101_120000.txt";
  writeFileBytes(outcome.summary.document, "{}");
  outcome.summary.entries = 3;
  outcome.summary.reusedEntries = 2;
  outcome.archiveProblem = "disk full";
  const RunReport report = completionReport(outcome);
  EXPECT_EQ(report.text, "エクスポートが完了しました。");
  EXPECT_TRUE(report.informative.contains("前回のエクスポートから再利用: 日記 2 / 3 件"));
  EXPECT_TRUE(report.informative.contains("閲覧用ページは作れませんでした（詳細を表示）"));
  EXPECT_EQ(report.detail, "閲覧用ページを作れませんでした: disk full");
}

// An earlier export that holds what the complete one does not is named, with what it holds more.
TEST(RunReportTest, AnEarlierExportLeftInPlaceIsToldWithWhatItHolds) {
  FinishedExport outcome;
  outcome.summary.keptRuns = {{"/out/tavsns_20261217_081500.txt", 4, 0, 7},
                              {"/out/tavsns_20261217_084000.txt", 0, 1, 0}};
  const QString text = completionReport(outcome).informative;
  EXPECT_TRUE(
      text.contains("途中までのエクスポート /out/tavsns_20261217_081500.txt は残しました。"
                    "完了したエクスポートにない日記 4 件、画像 7 枚を含んでいます"))
      << text.toStdString();
  EXPECT_TRUE(
      text.contains("/out/tavsns_20261217_084000.txt は残しました。完了したエクスポート"
                    "にないアルバム 1 件を含んでいます"))
      << text.toStdString();
}

// A resumed run's box says how much was taken from earlier runs, when those runs read it, and
// that later changes on the site are only in a fresh export; a fresh run's box says none of it.
TEST(RunReportTest, AResumedRunTellsWhatItReusedAndFromWhen) {
  const char* const note =
      "再利用した日記とアルバムは %1 のエクスポートで読んだときのままです。その後にサイトで変わった"
      "内容は、新しくエクスポートしたときだけに入ります。";
  FinishedExport outcome;
  outcome.summary.document = "/out/tavsns_20261217_090000.txt";
  outcome.summary.entries = 6;
  outcome.summary.albums = 2;
  outcome.summary.imagesStored = 10;
  EXPECT_FALSE(completionReport(outcome).informative.contains("再利用"));

  outcome.summary.reusedEntries = 4;
  outcome.summary.reusedAlbums = 1;
  outcome.summary.reusedImages = 7;
  outcome.summary.oldestReused = "20261217_081500";
  outcome.summary.newestReused = "20261217_081500";
  const QString text = completionReport(outcome).informative;
  EXPECT_TRUE(text.contains(
      "前回のエクスポートから再利用: 日記 4 / 6 件、アルバム 1 / 2 冊、画像 7 / 10 枚"))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QString(note).arg("2026-12-17 08:15:00"))) << text.toStdString();

  outcome.summary.newestReused = "20261217_084000";
  EXPECT_TRUE(completionReport(outcome).informative.contains(
      QString(note).arg("2026-12-17 08:15:00〜2026-12-17 08:40:00")));
}

// A run that ended before its first album has counted none: it says that the albums were not read
// yet rather than "アルバム 0 冊" or "0 / 0"; a complete run without albums counts them as 0.
TEST(RunReportTest, AlbumsNotReadYetAreNotCountedAsNone) {
  RunFailure failure{FailureKind::Stopped, "stopped", {}};
  ExportSummary& kept = failure.kept.summary;
  kept.document = "/out/tavsns_20261217_090000.txt";
  kept.entries = 3;
  kept.comments = 2;
  kept.reusedEntries = 2;
  kept.oldestReused = kept.newestReused = "20261217_081500";
  // Not on disk: the counts alone.
  const QString counted = completionReport(failure.kept).informative;
  EXPECT_TRUE(
      counted.startsWith("日記 3 件（コメント 2 件）、アルバム 0 冊（写真 0 枚）、保存した"
                         "画像 0 枚\n前回のエクスポートから再利用: 日記 2 / 3 件\n"))
      << counted.toStdString();

  TempDir folder;
  kept.document = folder.path() / "tavsns_20261217_090000.txt";
  writeFileBytes(kept.document, "{");
  const QString text = failureReport(failure).informative;
  EXPECT_TRUE(text.startsWith(
      "そこまでの内容は保存されています。\n日記 3 件（コメント 2 件）、保存"
      "した画像 0 枚（アルバムはまだ読んでいません）\n前回のエクスポートから再利用: "
      "日記 2 / 3 件\n"))
      << text.toStdString();
  EXPECT_FALSE(text.contains("0 / 0")) << text.toStdString();

  kept.albums = 1;
  kept.pictures = 4;
  EXPECT_TRUE(failureReport(failure).informative.contains(
      "日記 3 件（コメント 2 件）、アルバム 1 冊（写真 4 枚）、保存した画像 0 "
      "枚\n前回のエクスポートから"
      "再利用: 日記 2 / 3 件、アルバム 0 / 1 冊\n"));
}

}  // namespace
}  // namespace mirebay::test
