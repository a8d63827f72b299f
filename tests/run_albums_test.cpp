/*
 * Runs whole exports against a scripted fake site and checks the albums part of the written
 * document, the requests made and the stored images. The fixture scripts an empty site first, and
 * each test then scripts list pages, album pages, picture pages and image bodies before calling
 * Run. Checks read back the document text, the ordered request log, the reported positions and the
 * Completed flag. The failure tests pin down how much of the document stays written, and still
 * closed, when a page fails partway.
 */
#include "RunFixture.h"
#include "TestText.h"

using namespace mirebay;
using namespace mirebay::test;

namespace {

std::string ListTarget(int APage) {
  return "/sns/?m=pc&a=page_fh_album_list&page=" + std::to_string(APage);
}
std::string AlbumTarget(int AId) {
  return "/sns/?m=pc&a=page_fh_album&id=" + std::to_string(AId);
}
// Links appear in page markup HTML-escaped, with &amp; between parameters, while AlbumTarget is
// the raw target the run is expected to request.
std::string AlbumHref(int AId) {
  return "./?m=pc&amp;a=page_fh_album&amp;id=" + std::to_string(AId);
}
std::string PageTarget(int AId, int APage) {
  return AlbumTarget(AId) + "&page=" + std::to_string(APage);
}
// The thumbnail source carries w and h size parameters that the expected download target no longer
// has; an omitted caption is written as an empty description.
TPictureFields Picture(const std::string& AName, const std::string& ACaption = "") {
  return {"./img.php?filename=" + AName + "&amp;w=120&amp;h=90&amp;m=pc", ACaption};
}

class RunAlbums : public TRunFixture {
 protected:
  // An empty site keeps the diary part empty, so every expected document here starts with
  // "entries": [].
  RunAlbums() { ScriptEmptySite(); }
  // Dates are read and written in this zone, which gives the +09:00 offset in each expected
  // created_at.
  TScopedTimeZone Zone{"Asia/Tokyo"};
  // Each inner vector holds the album ids linked from one list page: APages[0] becomes page 1,
  // APages[1] page 2. The page after the last one is left unscripted, and the first test expects
  // it to be requested once and the list to end there.
  void ScriptList(const std::vector<std::vector<int>>& APages) {
    for (std::size_t page = 0; page < APages.size(); ++page) {
      std::vector<std::string> links;
      for (int id : APages[page]) links.push_back(AlbumHref(id));
      Sns.SetPage(ListTarget(static_cast<int>(page) + 1), AlbumListPage(links));
    }
  }
  // Counts exact matches in the request log, so a repeated fetch counts twice and a page never
  // requested gives 0.
  int Count(const std::string& ATarget) const {
    const std::vector<std::string> targets = Sns.RequestTargets();
    return static_cast<int>(std::count(targets.begin(), targets.end(), ATarget));
  }
  std::string RunExpectingError() {
    return ErrorOf([this] { Run(); });
  }
};

}  // namespace

// The cover source uses upper-case W and H, and the expected cover request shows those are removed
// just like the lower-case ones on pictures.
TEST_F(RunAlbums, AlbumsAreWrittenWithTheirPicturesAndImagesStoredAfterTheDocument) {
  ScriptList({{1, 2}});
  Sns.SetPage(
      AlbumTarget(1),
      AlbumPage({.Title = "湖",
                 .Description = "一行目\n<b>二行目</b>",
                 .CoverSource = "./img.php?filename=cover1.jpg&amp;W=180&amp;H=180&amp;m=pc",
                 .Visibility = "マイフレンドまで公開",
                 .Created = "2012年5月6日 9:05",
                 .Pictures = {Picture("p1.jpg", "夕方"), Picture("p2.jpg")}}));
  Sns.SetPage(PageTarget(1, 2), PicturePage({Picture("p3.jpg", "page two")}));
  // This label carries a trailing space and is expected as private; album 2 also sets no Created
  // value and is expected at 22:10.
  Sns.SetPage(AlbumTarget(2), AlbumPage({.Title = "no cover", .Visibility = "全員に公開 "}));
  // Each image body is its own file name, so ReadFileBytes can tell which body landed in which
  // file.
  for (const char* name : {"cover1.jpg", "p1.jpg", "p2.jpg", "p3.jpg"})
    Sns.SetPage("/sns/img.php?filename=" + std::string(name) + "&m=pc", name, 200, "image/jpeg");
  Run();

  // A one-digit hour such as 9:05 comes out as 09:05, with zero seconds and milliseconds added.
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
  EXPECT_EQ(Document(), expected);
  // Size parameters removed, other parameters kept; cover first, then pictures in order.
  const std::vector<std::string> targets = Sns.RequestTargets();
  EXPECT_EQ(std::vector<std::string>(targets.end() - 4, targets.end()),
            (std::vector<std::string>{
                "/sns/img.php?filename=cover1.jpg&m=pc", "/sns/img.php?filename=p1.jpg&m=pc",
                "/sns/img.php?filename=p2.jpg&m=pc", "/sns/img.php?filename=p3.jpg&m=pc"}));
  // Album 1's page 2 held pictures, page 3 none; album 2 had none, so no page 2.
  EXPECT_EQ(Count(PageTarget(1, 3)), 1);
  EXPECT_EQ(Count(PageTarget(1, 4)), 0);
  EXPECT_EQ(Count(PageTarget(2, 2)), 0);
  // List page 2 is unscripted and requested once; page 3 never, so an empty list page ends the
  // list.
  EXPECT_EQ(Count(ListTarget(2)), 1);
  EXPECT_EQ(Count(ListTarget(3)), 0);
  EXPECT_EQ(ReadFileBytes(ImageFolder() / "p3.jpg"), "p3.jpg");
  // With albums the last reported position is 500; without them it is 400.
  EXPECT_EQ(Positions().back(), 500);
  EXPECT_TRUE(Completed);
}

TEST_F(RunAlbums, NoAlbumsMeansAnEmptyArrayAndTheLastReportIs400) {
  Run();
  // The albums key is still written, as an empty array closing the document.
  EXPECT_NE(Document().find("\"albums\": []\r\n}"), std::string::npos);
  EXPECT_EQ(Positions().back(), 400);
}

TEST_F(RunAlbums, TheListStopsAtPage100AndRepeatedLinksAreExportedTwice) {
  // Every list page links the same album, so only the 100-page limit can end the list.
  for (int page = 1; page <= 101; ++page)
    Sns.SetPage(ListTarget(page), AlbumListPage({AlbumHref(7)}));
  Sns.SetPage(AlbumTarget(7), AlbumPage({.Title = "seven"}));
  Run();
  EXPECT_EQ(Count(ListTarget(100)), 1);
  EXPECT_EQ(Count(ListTarget(101)), 0);
  // Repeated links are not merged: album 7 is fetched and written once per list page, 100 times.
  EXPECT_EQ(Count(AlbumTarget(7)), 100);
  EXPECT_EQ(CountOf(Document(), "\"seven\""), 100u);
}

TEST_F(RunAlbums, AFailureDuringTheAlbumListLeavesNoAlbumsKey) {
  Sns.SetPage(ListTarget(1), AlbumListPage({AlbumHref(1)}));
  Sns.SetDropped(ListTarget(2), "<html>", 100);
  const std::string message = RunExpectingError();
  EXPECT_NE(message.find(ListTarget(2)), std::string::npos) << message;
  // The failure on list page 2 leaves the document with only its entries key, so the albums key is
  // written only after the whole list has been read.
  EXPECT_EQ(Document(), "{\r\n  \"entries\": []\r\n}");
  EXPECT_FALSE(Completed);
}

TEST_F(RunAlbums, AFailureOnAnAlbumPageLeavesAnEmptyObject) {
  // Each case pairs an album page with text the error must contain: a dropped response, a page
  // with only a title row, blamed on the description, and month 13. The dropped case's reason is
  // empty, and finding an empty string returns 0, so there only the target check counts.
  const std::pair<std::string, std::string> cases[] = {
      {"dropped", ""},
      {"<th>タイトル</th>\n<td>t</td>", "description"},
      {AlbumPage({.Created = "2012年13月6日 9:05"}), "13"},
  };
  for (const auto& [page, reason] : cases) {
    SCOPED_TRACE(reason);
    // A fresh folder per case keeps the documents apart; RunExport is called directly so that it
    // writes there, with a progress callback that ignores its arguments.
    TTempDir output;
    ScriptList({{1}});
    if (page == "dropped")
      Sns.SetDropped(AlbumTarget(1), "<html>", 100);
    else
      Sns.SetPage(AlbumTarget(1), page);
    std::string message;
    try {
      RunExport({Base(), output.Path(), Pause}, {}, [](int, int) {}, {});
    } catch (const TExportError& error) {
      message = error.what();
    }
    // If RunExport does not throw, message stays empty and this check fails.
    EXPECT_NE(message.find(AlbumTarget(1)), std::string::npos) << message;
    EXPECT_NE(message.find(reason), std::string::npos) << message;
    Sns.ClearRequests();
    std::string document;
    // The document is the only regular file in the output; the image folder is a directory and is
    // skipped.
    for (const auto& entry : std::filesystem::directory_iterator(output.Path()))
      if (entry.is_regular_file()) document = ReadFileBytes(entry.path());
    EXPECT_EQ(document, "{\r\n  \"entries\": [],\r\n  \"albums\": [\r\n    {}\r\n  ]\r\n}");
  }
}

TEST_F(RunAlbums, AFailureOnPage2OfTheThirdAlbumKeepsItsKeysAndFirstPictures) {
  ScriptList({{1, 2, 3}});
  for (int id = 1; id <= 3; ++id)
    Sns.SetPage(AlbumTarget(id),
                AlbumPage({.Title = "album" + std::to_string(id),
                           .Pictures = {Picture("a" + std::to_string(id) + ".jpg")}}));
  // Albums 1 and 2 have no page 2 scripted and the run moves past them; only album 3's page 2
  // fails.
  Sns.SetDropped(PageTarget(3, 2), "<html>", 100);
  const std::string message = RunExpectingError();
  EXPECT_NE(message.find(PageTarget(3, 2)), std::string::npos) << message;
  const std::string document = Document();
  // Album 3's keys and its page-1 picture are already written when page 2 fails, and the images
  // array, albums array and document are still closed.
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
  // Guards substr, which would throw if the document were shorter than the expected ending.
  ASSERT_GE(document.size(), ending.size());
  EXPECT_EQ(document.substr(document.size() - ending.size()), ending);
  // The album images were never downloaded: the document was not closed normally.
  for (const std::string& target : Sns.RequestTargets())
    EXPECT_EQ(target.find("img.php"), std::string::npos) << target;
}
