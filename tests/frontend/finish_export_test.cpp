// The end of every export, in both front ends: the archive made of what the run left, and a
// failure to make it told rather than thrown, the export left as it is.
#include "frontend/finish_export.h"

#include <gtest/gtest.h>

#include "fake_sns.h"
#include "run/export_run.h"
#include "site_pages.h"
#include "temp_dir.h"
#include "test_text.h"

using namespace mirebay;
using namespace mirebay::test;

// The document holds empty entries and albums lists with CRLF line breaks, the shape an export
// writes. The archive goes into a folder beside it, named by the document's stem plus "_archive":
// tavsns_20240101_120000.txt gives tavsns_20240101_120000_archive/index.html.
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

// The file's text does not parse as a document. finishExport still returns the summary it was
// given, so entries stays 3. It leaves archiveIndex empty and names the file in archiveProblem
// rather than throwing, and the last check shows the file's bytes are not rewritten.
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

// A default summary has an empty document path, so there is nothing to archive, and that is not a
// problem either: both fields stay empty.
TEST(FinishExport, ARunThatWroteNoDocumentHasNoArchive) {
  const FinishedExport finished = finishExport({});
  EXPECT_TRUE(finished.archiveIndex.empty());
  EXPECT_EQ(finished.archiveProblem, "");
}

// A diary photo on the site and a comment's photo on another host under the same file name, with
// other bytes: both are kept, the document names each by its own file, and the archive shows each
// image, none missing.
TEST(FinishExport, TwoImagesOfOneFileNameAreEachShownInTheArchive) {
  FakeSns sns;
  const TempDir output;
  // The same fake server reached under the name localhost, so the comment's photo URL points at
  // another host and outside /sns/.
  const std::string otherHost = "http://localhost:" + std::to_string(sns.port());
  sns.setPage("/sns/?m=pc&a=page_fh_diary_list",
              diaryListPage({"./?m=pc&amp;a=page_fh_diary_list&amp;ym=1"}));
  sns.setPage("/sns/?m=pc&a=page_fh_diary_list&ym=1&page=1",
              monthPage({"./?m=pc&amp;a=page_h_diary_edit&amp;id=1"}));
  sns.setPage("/sns/?m=pc&a=page_h_diary_edit&id=1",
              editPage({.imageLinks = {"./img.php?filename=photo.jpg&amp;m=pc"}}));
  sns.setPage("/sns/?m=pc&a=page_fh_diary&id=1", viewPage("2012年<br />5月6日<br />21:30"));
  sns.setPage("/sns/?m=pc&a=page_fh_diary&id=1&order=asc&page=1",
              commentPage({{.photoLinks = {otherHost + "/img.php?filename=photo.jpg&amp;m=pc"}}}));
  sns.setPage("/sns/?m=pc&a=page_fh_album_list&page=1", albumListPage({}));
  // The relative "./img.php" on the edit page resolves under /sns/, while the comment's absolute
  // link reaches the root path served on the next line.
  sns.setPage("/sns/img.php?filename=photo.jpg&m=pc", "the diary's photo", 200, "image/jpeg");
  sns.setPage("/img.php?filename=photo.jpg&m=pc", "the comment's photo", 200, "image/jpeg");

  // A 1 ms pace keeps the run quick, and its summary goes straight into finishExport.
  const FinishedExport finished =
      finishExport(runExport({sns.baseUrl(), output.path(), std::chrono::milliseconds(1)}, {}));
  const ExportSummary& summary = finished.summary;
  EXPECT_EQ(summary.imagesStored, 2);
  EXPECT_EQ(readFileBytes(summary.imageFolder / "photo.jpg"), "the diary's photo");
  // The second file with the same name is stored as photo~2.jpg instead of overwriting the first.
  EXPECT_EQ(readFileBytes(summary.imageFolder / "photo~2.jpg"), "the comment's photo");
  const std::string document = readFileBytes(summary.document);
  // The two indents tell the entry's images from the comment's images, which sit one level deeper.
  EXPECT_TRUE(contains(document, "\"images\": [\r\n        \"photo.jpg\"\r\n      ]")) << document;
  EXPECT_TRUE(contains(document, "\"images\": [\r\n            \"photo~2.jpg\"\r\n          ]"))
      << document;

  ASSERT_EQ(finished.archiveProblem, "");
  // Archive pages live one folder below the output, so they reach stored images through "../" plus
  // the image folder's own name.
  const std::string stamp = summary.imageFolder.filename().string();
  std::string month;
  // Only the page named for 2012-05, the month of the view date 2012年5月6日, is read. If no such
  // page exists, month stays empty and the checks below fail.
  for (const auto& page : std::filesystem::directory_iterator(finished.archiveIndex.parent_path()))
    if (page.path().filename().string().starts_with("2012-05")) month = readFileBytes(page.path());
  for (const std::string name : {"photo.jpg", "photo~2.jpg"})
    EXPECT_TRUE(contains(month, "<img src=\"../" + stamp + "/" + name + "\"")) << name;
  // "missing-image" would mark an image the archive could not find.
  EXPECT_FALSE(contains(month, "missing-image")) << month;
}
