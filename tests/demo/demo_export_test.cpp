// The whole demo site exports completely, so ./demo.sh shows a full run.
#include "demo_site.h"
#include "run/export_run.h"
#include "run_fixture.h"
#include "test_text.h"

using namespace mirebay;
using namespace mirebay::test;

TEST(DemoExport, TheWholeDemoSiteExports) {
  demo::DemoSite site;
  TempDir output;
  RecordingObserver observed;
  // The options give the demo site's base URL, the temporary output folder and a one-millisecond
  // duration; the cookies from signIn let the export run as the signed-in sample member.
  const ExportSummary summary = runExport(
      {site.baseUrl(), output.path(), std::chrono::milliseconds(1)}, site.signIn(), &observed);
  // The last position the observer recorded must be 500 of 500, so the run reported reaching its
  // final step.
  EXPECT_EQ(observed.positions.back(), std::make_pair(500, 500));

  std::string document;
  std::filesystem::path imageFolder;
  // The output folder should hold one document file and one image folder; the loop tells them
  // apart by kind.
  for (const auto& entry : std::filesystem::directory_iterator(output.path())) {
    if (entry.is_directory())
      imageFolder = entry.path();
    else
      document = readFileBytes(entry.path());
  }
  // Each key is counted once per exported item: 5 entries have "comments", 8 comments have "name",
  // 3 albums have "cover" and 10 pictures have "filename".
  EXPECT_EQ(countOf(document, "\"comments\": "), 5u);
  EXPECT_EQ(countOf(document, "\"name\": "), 8u);
  EXPECT_EQ(countOf(document, "\"cover\": "), 3u);
  EXPECT_EQ(countOf(document, "\"filename\": "), 10u);
  std::size_t images = 0;
  for (const auto& entry : std::filesystem::directory_iterator(imageFolder)) {
    // Bytes 1 to 3 of a PNG signature spell PNG; byte 0 is skipped.
    EXPECT_EQ(readFileBytes(entry.path()).substr(1, 3), "PNG") << entry.path();
    ++images;
  }
  // 20 is the 4 entry images, the 4 comment photos, the 2 album covers and the 10 album pictures
  // counted in demo_site_test.cpp.
  EXPECT_EQ(images, 20u);

  // The summary tells the same counts and where the outputs are.
  EXPECT_EQ(summary.entries, 5);
  EXPECT_EQ(summary.comments, 8);
  EXPECT_EQ(summary.albums, 3);
  EXPECT_EQ(summary.pictures, 10);
  EXPECT_EQ(summary.imagesStored, 20);
  EXPECT_EQ(readFileBytes(summary.document), document);
  EXPECT_EQ(summary.imageFolder, imageFolder);
}
