#include "run_report.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace mirebay::test {
namespace {

TEST(RunReportTest, FailureSentenceFirstDetailApart) {
  const std::pair<FailureKind, const char*> cases[] = {
      {FailureKind::Connection, "エクスポートできませんでした。サイトに接続できませんでした。"},
      {FailureKind::Timeout, "エクスポートできませんでした。サイトから時間内に返事がありません"},
      {FailureKind::SignedOut, "エクスポートできませんでした。ログインしていないか"},
      {FailureKind::File, "エクスポートできませんでした。ファイルまたはフォルダに書き込めません"},
      {FailureKind::PageField, "エクスポートできませんでした。ページに必要な項目が見つかりません"},
      {FailureKind::Other, "エクスポートできませんでした。思いがけないエラーが起きました。"},
      {FailureKind::Stopped, "エクスポートを途中で中止しました。"},
  };
  for (const auto& [kind, sentence] : cases) {
    const RunReport report = failureReport({kind, "GET http://x/sns/ failed: reset", {}});
    EXPECT_TRUE(report.text.startsWith(sentence)) << report.text.toStdString();
    EXPECT_EQ(report.detail, "GET http://x/sns/ failed: reset");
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
  EXPECT_FALSE(report.informative.contains("保存版"));

  std::filesystem::create_directories(kept.imageFolder);
  std::filesystem::create_directories(failure.kept.archiveIndex.parent_path());
  writeFileBytes(failure.kept.archiveIndex, "<html>");
  report = failureReport(failure);
  EXPECT_TRUE(report.informative.contains("画像のフォルダ: " +
                                          QString::fromStdString(kept.imageFolder.string())));
  EXPECT_TRUE(report.informative.contains(
      "ブラウザで読める保存版: " + QString::fromStdString(failure.kept.archiveIndex.string())));
}

TEST(RunReportTest, CompletionCountsAndArchiveProblem) {
  TempDir folder;
  RunOutcome outcome;
  outcome.summary.document = folder.path() / "tavsns_20240101_120000.txt";
  writeFileBytes(outcome.summary.document, "{}");
  outcome.summary.entries = 3;
  outcome.summary.reusedEntries = 2;
  outcome.archiveProblem = "disk full";
  const RunReport report = completionReport(outcome);
  EXPECT_EQ(report.text, "エクスポートが完了しました。");
  EXPECT_TRUE(report.informative.contains("前回の保存から再利用: 日記 2 / 3 件"));
  EXPECT_TRUE(report.informative.contains("保存版は作れませんでした（詳細を表示）"));
  EXPECT_EQ(report.detail, "ブラウザで読める保存版を作れませんでした: disk full");
}

}  // namespace
}  // namespace mirebay::test
