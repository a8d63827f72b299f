// The end of every export, in both front ends: the archive made of what the run left, and a
// failure to make it told rather than thrown, the export left as it is.
#include "frontend/finish_export.h"

#include <gtest/gtest.h>

#include "temp_dir.h"
#include "test_text.h"

using namespace mirebay;
using namespace mirebay::test;

TEST(FinishExport, WritesTheArchiveOfTheDocumentBesideIt) {
  TempDir output;
  ExportSummary summary;
  summary.document = output.path() / "tavsns_20240101_120000.txt";
  writeFileBytes(summary.document, "{\r\n  \"entries\": [],\r\n  \"albums\": []\r\n}");
  const FinishedExport finished = finishExport(summary);
  EXPECT_EQ(finished.summary.document, summary.document);
  EXPECT_EQ(finished.archiveProblem, "");
  EXPECT_EQ(finished.archiveIndex, output.path() / "tavsns_20240101_120000_archive" / "index.html");
  EXPECT_TRUE(std::filesystem::exists(finished.archiveIndex));
}

TEST(FinishExport, ADocumentThatCannotBeReadIsToldAndLeftAsItIs) {
  TempDir output;
  ExportSummary summary;
  summary.document = output.path() / "tavsns_20240101_120000.txt";
  summary.entries = 3;
  writeFileBytes(summary.document, "not a document");
  const FinishedExport finished = finishExport(summary);
  EXPECT_EQ(finished.summary.entries, 3);
  EXPECT_TRUE(finished.archiveIndex.empty());
  EXPECT_NE(finished.archiveProblem.find("tavsns_20240101_120000.txt"), std::string::npos)
      << finished.archiveProblem;
  EXPECT_EQ(readFileBytes(summary.document), "not a document");
}

TEST(FinishExport, ARunThatWroteNoDocumentHasNoArchive) {
  const FinishedExport finished = finishExport({});
  EXPECT_TRUE(finished.archiveIndex.empty());
  EXPECT_EQ(finished.archiveProblem, "");
}
