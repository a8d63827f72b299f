/*
 * Runs whole exports against a scripted site to fix how the album phase reads album lists and
 * pages, writes albums into the document and then downloads their images. RunAlbums starts from an
 * empty site and fixes the time zone. Its helpers script list pages and count requests, so each
 * test sets pages, runs, and checks the document text, the requests made and the reported
 * progress. Failure tests check what part of the document is kept when a list, album or picture
 * page fails.
 */
#include "model/export_error.h"
#include "run/export_run.h"
#include "run_fixture.h"
#include "test_text.h"

using namespace mirebay;
using namespace mirebay::test;

namespace {

std::string listTarget(int page) {
  return "/sns/?m=pc&a=page_fh_album_list&page=" + std::to_string(page);
}
std::string albumTarget(int id) {
  return "/sns/?m=pc&a=page_fh_album&id=" + std::to_string(id);
}
// The href as it appears in page markup, with & escaped, unlike the request targets above.
std::string albumHref(int id) {
  return "./?m=pc&amp;a=page_fh_album&amp;id=" + std::to_string(id);
}
std::string pageTarget(int id, int page) {
  return albumTarget(id) + "&page=" + std::to_string(page);
}
// Each picture source carries w and h size parameters, which are stripped before the image is
// requested.
PictureFields picture(const std::string& name, const std::string& caption = "") {
  return {"./img.php?filename=" + name + "&amp;w=120&amp;h=90&amp;m=pc", caption};
}

class RunAlbums : public RunFixture {
 protected:
  RunAlbums() { scriptEmptySite(); }
  // Fixes the zone so album times come out with +09:00.
  ScopedTimeZone zone{"Asia/Tokyo"};
  // pages[i] becomes list page i + 1, linking the albums it names.
  void scriptList(const std::vector<std::vector<int>>& pages) {
    for (std::size_t page = 0; page < pages.size(); ++page) {
      std::vector<std::string> links;
      for (int id : pages[page]) links.push_back(albumHref(id));
      sns.setPage(listTarget(static_cast<int>(page) + 1), albumListPage(links));
    }
  }
  // Counts how often target was requested, to show a page was read once or never.
  int count(const std::string& target) const {
    const std::vector<std::string> targets = sns.requestTargets();
    return static_cast<int>(std::count(targets.begin(), targets.end(), target));
  }
  std::string runExpectingError() {
    return errorOf([this] { run(); });
  }
};

}  // namespace

TEST_F(RunAlbums, AlbumsAreWrittenWithTheirPicturesAndImagesStoredAfterTheDocument) {
  scriptList({{1, 2}});
  sns.setPage(
      albumTarget(1),
      albumPage({.title = "湖",
                 .description = "一行目\n<b>二行目</b>",
                 .coverSource = "./img.php?filename=cover1.jpg&amp;W=180&amp;H=180&amp;m=pc",
                 .visibility = "マイフレンドまで公開",
                 .created = "2012年5月6日 9:05",
                 .pictures = {picture("p1.jpg", "夕方"), picture("p2.jpg")}}));
  sns.setPage(pageTarget(1, 2), picturePage({picture("p3.jpg", "page two")}));
  sns.setPage(albumTarget(2), albumPage({.title = "no cover", .visibility = "全員に公開 "}));
  for (const char* name : {"cover1.jpg", "p1.jpg", "p2.jpg", "p3.jpg"})
    sns.setPage("/sns/img.php?filename=" + std::string(name) + "&m=pc", name, 200, "image/jpeg");
  run();

  const std::string expected =
      "{\r\n"
      "  \"entries\": [],\r\n"
      "  \"albums\": [\r\n"
      "    {\r\n"
      "      \"subject\": \"湖\",\r\n"
      "      \"description\": \"一行目\\n<b>二行目</b>\",\r\n"
      "      \"cover\": \"cover1.jpg\",\r\n"
      "      \"flag\": \"friend\",\r\n"
      "      \"created_at\": \"2012-05-06T09:05:00.000+09:00\",\r\n"
      "      \"images\": [\r\n"
      "        {\r\n"
      "          \"filename\": \"p1.jpg\",\r\n"
      "          \"description\": \"夕方\"\r\n"
      "        },\r\n"
      "        {\r\n"
      "          \"filename\": \"p2.jpg\",\r\n"
      "          \"description\": \"\"\r\n"
      "        },\r\n"
      "        {\r\n"
      "          \"filename\": \"p3.jpg\",\r\n"
      "          \"description\": \"page two\"\r\n"
      "        }\r\n"
      "      ]\r\n"
      "    },\r\n"
      "    {\r\n"
      "      \"subject\": \"no cover\",\r\n"
      "      \"description\": \"\",\r\n"
      "      \"cover\": \"\",\r\n"
      "      \"flag\": \"private\",\r\n"
      "      \"created_at\": \"2012-05-06T22:10:00.000+09:00\",\r\n"
      "      \"images\": []\r\n"
      "    }\r\n"
      "  ]\r\n"
      "}";
  // The cover's capital W and H are stripped like w and h; album 2, with no cover or pictures,
  // writes an empty cover and an empty images array.
  EXPECT_EQ(documentText(), expected);
  // Size parameters removed, other parameters kept; cover first, then pictures in order.
  const std::vector<std::string> targets = sns.requestTargets();
  EXPECT_EQ(std::vector<std::string>(targets.end() - 4, targets.end()),
            (std::vector<std::string>{
                "/sns/img.php?filename=cover1.jpg&m=pc", "/sns/img.php?filename=p1.jpg&m=pc",
                "/sns/img.php?filename=p2.jpg&m=pc", "/sns/img.php?filename=p3.jpg&m=pc"}));
  // Album 1's page 2 held pictures, page 3 none; album 2 had none, so no page 2.
  EXPECT_EQ(count(pageTarget(1, 3)), 1);
  EXPECT_EQ(count(pageTarget(1, 4)), 0);
  EXPECT_EQ(count(pageTarget(2, 2)), 0);
  EXPECT_EQ(count(listTarget(2)), 1);
  EXPECT_EQ(count(listTarget(3)), 0);
  EXPECT_EQ(readFileBytes(imageFolder() / "p3.jpg"), "p3.jpg");
  // With albums, progress ends at the maximum of 500.
  EXPECT_EQ(reportedPositions().back(), 500);
  EXPECT_TRUE(completed);
}

TEST_F(RunAlbums, NoAlbumsMeansAnEmptyArrayAndTheLastReportIs400) {
  run();
  EXPECT_NE(documentText().find("\"albums\": []\r\n}"), std::string::npos);
  // Without albums the last report stays at 400, one hundred short of the 500 reached when albums
  // exist.
  EXPECT_EQ(reportedPositions().back(), 400);
}

// Lists and pictures are read to their end, past any page count; a pager that shows the same
// pictures again stops the run there instead of writing them over and over.
TEST_F(RunAlbums, ListsAndPicturesAreReadToTheirEndAndAPagerThatRepeatsStopsTheRun) {
  // Pages 1 to 103 each hold one album, so page 104, which is not scripted, is read once to find
  // the list's end.
  for (int page = 1; page <= 103; ++page)
    sns.setPage(listTarget(page), albumListPage({albumHref(page)}));
  for (int album = 1; album <= 103; ++album)
    sns.setPage(albumTarget(album), albumPage({.title = "album"}));
  std::vector<PictureFields> first{{"./img.php?filename=p_1.jpg&amp;m=pc", "1"}};
  sns.setPage(albumTarget(7), albumPage({.title = "seven", .pictures = first}));
  for (int page = 2; page <= 104; ++page)
    sns.setPage(albumTarget(7) + "&page=" + std::to_string(page),
                picturePage({{"./img.php?filename=p_" + std::to_string(page) + ".jpg&amp;m=pc",
                              std::to_string(page)}}));
  run();
  EXPECT_EQ(count(listTarget(104)), 1);
  // 102 rather than 103, because album 7 is titled "seven".
  EXPECT_EQ(countOf(documentText(), "\"album\""), 102u);
  // Album 7 has pictures on its first page and on pages 2 to 104, 104 in all; page 105 is read
  // once and ends them.
  EXPECT_EQ(count(albumTarget(7) + "&page=105"), 1);
  EXPECT_EQ(countOf(documentText(), "\"filename\": \"p_"), 104u);
  EXPECT_TRUE(completed);

  // The second run reuses the site: requests are cleared and album 7's pages 2 to 5 now repeat its
  // first page's picture.
  sns.clearRequests();
  sns.setPage(listTarget(1), albumListPage({albumHref(7)}));
  sns.setPage(listTarget(2), albumListPage({}));
  for (int page = 2; page <= 5; ++page)
    sns.setPage(albumTarget(7) + "&page=" + std::to_string(page), picturePage(first));
  const std::string message = runExpectingError();
  EXPECT_PRED2(contains, message, albumTarget(7) + "&page=2");
  EXPECT_PRED2(contains, message, "pager does not end");
  EXPECT_EQ(count(albumTarget(7) + "&page=3"), 0);
}

// A session that expired by the album phase, answered with a page that has no password field:
// the albums are not taken for none.
TEST_F(RunAlbums, AnExpiredSessionAtTheAlbumListIsNoEmptyAlbumList) {
  sns.setPage(listTarget(1),
              "<html><body><p>ログインの有効期限が切れました。</p>"
              "<a href=\"/portal/\">ログインする</a></body></html>");
  // The expired page has no password field, yet it is reported as a need to sign in again, and the
  // run does not complete.
  const std::string message = runExpectingError();
  EXPECT_PRED2(contains, message, listTarget(1));
  EXPECT_PRED2(contains, message, "sign in again");
  EXPECT_FALSE(completed);
}

TEST_F(RunAlbums, AFailureDuringTheAlbumListLeavesNoAlbumsKey) {
  sns.setPage(listTarget(1), albumListPage({albumHref(1)}));
  sns.setDropped(listTarget(2), "<html>", 100);
  const std::string message = runExpectingError();
  EXPECT_NE(message.find(listTarget(2)), std::string::npos) << message;
  // Only the entries key is written: the albums key is not opened when the list fails.
  EXPECT_EQ(documentText(), "{\r\n  \"entries\": []\r\n}");
  EXPECT_FALSE(completed);
}

TEST_F(RunAlbums, AFailureOnAnAlbumPageLeavesAnEmptyObject) {
  // Each album page response is paired with text its error must hold: a dropped response, a page
  // whose table has a single row and no description, and a creation date with month 13.
  const std::pair<std::string, std::string> cases[] = {
      {"dropped", ""},
      {"<html><table><tr><th>タイトル</th>\n<td>t</td></tr></table></html>", "description"},
      {albumPage({.created = "2012年13月6日 9:05"}), "13"},
  };
  for (const auto& [page, reason] : cases) {
    SCOPED_TRACE(reason);
    // A fresh folder per case, passed to runExport directly, keeps each case's document apart from
    // the others.
    TempDir folder;
    scriptList({{1}});
    if (page == "dropped")
      sns.setDropped(albumTarget(1), "<html>", 100);
    else
      sns.setPage(albumTarget(1), page);
    std::string message;
    try {
      runExport({base(), folder.path(), pause}, {});
    } catch (const ExportError& error) {
      message = error.what();
    }
    EXPECT_NE(message.find(albumTarget(1)), std::string::npos) << message;
    EXPECT_NE(message.find(reason), std::string::npos) << message;
    sns.clearRequests();
    std::string document;
    // The document is the .txt file written into the folder.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
      if (entry.path().extension() == ".txt") document = readFileBytes(entry.path());
    // The failed album still opens an object in the array, left empty.
    EXPECT_EQ(document, "{\r\n  \"entries\": [],\r\n  \"albums\": [\r\n    {}\r\n  ]\r\n}");
  }
}

TEST_F(RunAlbums, AFailureOnPage2OfTheThirdAlbumKeepsItsKeysAndFirstPictures) {
  scriptList({{1, 2, 3}});
  for (int id = 1; id <= 3; ++id)
    sns.setPage(albumTarget(id),
                albumPage({.title = "album" + std::to_string(id),
                           .pictures = {picture("a" + std::to_string(id) + ".jpg")}}));
  // Albums 1 and 2 and the first page of album 3 succeed before page 2 of album 3 fails.
  sns.setDropped(pageTarget(3, 2), "<html>", 100);
  const std::string message = runExpectingError();
  EXPECT_NE(message.find(pageTarget(3, 2)), std::string::npos) << message;
  const std::string document = documentText();
  const std::string ending =
      "    {\r\n"
      "      \"subject\": \"album3\",\r\n"
      "      \"description\": \"\",\r\n"
      "      \"cover\": \"\",\r\n"
      "      \"flag\": \"public\",\r\n"
      "      \"created_at\": \"2012-05-06T22:10:00.000+09:00\",\r\n"
      "      \"images\": [\r\n"
      "        {\r\n"
      "          \"filename\": \"a3.jpg\",\r\n"
      "          \"description\": \"\"\r\n"
      "        }\r\n"
      "      ]\r\n"
      "    }\r\n"
      "  ]\r\n"
      "}";
  ASSERT_GE(document.size(), ending.size());
  // The document ends with album 3 written up to its first picture.
  EXPECT_EQ(document.substr(document.size() - ending.size()), ending);
  // The album images were never downloaded: the document was not closed normally.
  for (const std::string& target : sns.requestTargets())
    EXPECT_EQ(target.find("img.php"), std::string::npos) << target;
}
