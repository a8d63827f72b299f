// The whole demo site exports completely, so ./demo.sh shows a full run.
#include "DemoSite.h"
#include "RunFixture.h"
#include "TestText.h"

using namespace mirebay;
using namespace mirebay::test;

TEST(DemoExport, TheWholeDemoSiteExports) {
  demo::TDemoSite site;
  TTempDir output;
  std::vector<std::pair<int, int>> reports;
  bool completed = false;
  // The progress callback records every (position, maximum) report and the completion callback
  // sets a flag; both are read only after RunExport returns.
  RunExport(
      {site.BaseURL(), output.Path(), std::chrono::milliseconds(1)}, site.SignIn(),
      [&](int APosition, int AMaximum) { reports.emplace_back(APosition, AMaximum); },
      [&] { completed = true; });
  ASSERT_TRUE(completed);
  // The final report must show the full 500 of 500.
  EXPECT_EQ(reports.back(), std::make_pair(500, 500));

  std::string document;
  std::filesystem::path imageFolder;
  // The output holds the document file and its image folder; the loop keeps the last of each it
  // meets.
  for (const auto& entry : std::filesystem::directory_iterator(output.Path())) {
    if (entry.is_directory())
      imageFolder = entry.path();
    else
      document = ReadFileBytes(entry.path());
  }
  EXPECT_EQ(CountOf(document, "\"comments\": "), 5u);
  EXPECT_EQ(CountOf(document, "\"name\": "), 8u);
  EXPECT_EQ(CountOf(document, "\"cover\": "), 3u);
  EXPECT_EQ(CountOf(document, "\"filename\": "), 10u);
  std::size_t images = 0;
  for (const auto& entry : std::filesystem::directory_iterator(imageFolder)) {
    // Bytes 1 to 3 of the PNG signature spell PNG, so every saved image must be a PNG.
    EXPECT_EQ(ReadFileBytes(entry.path()).substr(1, 3), "PNG") << entry.path();
    ++images;
  }
  EXPECT_EQ(images, 20u);
}
