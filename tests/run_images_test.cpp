/*
 * Checks how diary images are downloaded and stored during an export. ScriptEntryWithImages
 * scripts one diary entry whose edit page links the given URLs, and each test scripts the image
 * responses, runs the export and reads back the image folder, the request log and the error
 * message. The cases cover storing any response body under the name from the filename parameter,
 * cookies sent only to the site's host, refusal of unusable names before a file is created for
 * them, and downloads cut off partway.
 */
#include "RunFixture.h"
#include "TestText.h"

using namespace mirebay;
using namespace mirebay::test;

namespace {

// One diary entry whose edit page links the given images; the images are the diary images.
class RunImages : public TRunFixture {
 protected:
  // Scripts the diary list, one month page, entry 1's edit page with the links and its view page;
  // no comment pages are scripted.
  void ScriptEntryWithImages(const std::vector<std::string>& AImageLinks) {
    Sns.SetPage("/sns/?m=pc&a=page_fh_diary_list",
                DiaryListPage({"./?m=pc&amp;a=page_fh_diary_list&amp;ym=1"}));
    Sns.SetPage("/sns/?m=pc&a=page_fh_diary_list&ym=1&page=1",
                MonthPage({"./?m=pc&amp;a=page_h_diary_edit&amp;id=1"}));
    Sns.SetPage("/sns/?m=pc&a=page_h_diary_edit&id=1", EditPage({.ImageLinks = AImageLinks}));
    Sns.SetPage("/sns/?m=pc&a=page_fh_diary&id=1", ViewPage("2012年<br />5月6日<br />21:30"));
  }
  // A non-200 status still has its body stored, as the first test shows.
  void Image(const std::string& ATarget, const std::string& ABody, int AStatus = 200) {
    Sns.SetPage(ATarget, ABody, AStatus, "image/png");
  }
  // Matching "img" catches img.php and img2.php targets, and images on another host.
  std::vector<std::string> ImageRequests() const {
    std::vector<std::string> images;
    for (const std::string& target : Sns.RequestTargets())
      if (target.find("img") != std::string::npos) images.push_back(target);
    return images;
  }
  // Sorted so comparisons do not depend on directory order.
  std::vector<std::string> StoredFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(ImageFolder()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Stored(const std::string& AName) const {
    return ReadFileBytes(ImageFolder() / AName);
  }
  std::string RunExpectingError() {
    return ErrorOf([this] { Run(); });
  }
};

}  // namespace

TEST_F(RunImages, BodiesAreStoredUnderTheirFileNamesWhateverTheStatus) {
  // The explicit length keeps the bytes after the embedded NUL.
  const std::string binary("\x89PNG\r\n\x1a\n\0\xff", 10);
  // Links mix &amp; and raw & separators; a%20b.jpg keeps its percent escape as the stored file
  // name.
  ScriptEntryWithImages({"./img.php?filename=a_1.jpg&amp;m=pc", "./img.php?filename=a%20b.jpg&m=pc",
                         "./img.php?filename=missing.jpg&m=pc",
                         // The same URL twice, and two URLs with one name: the later body stays.
                         "./img.php?filename=twice.jpg&m=pc", "./img.php?filename=twice.jpg&m=pc",
                         "./img.php?filename=same.jpg&m=pc", "./img2.php?filename=same.jpg&m=pc"});
  Image("/sns/img.php?filename=a_1.jpg&m=pc", binary);
  Image("/sns/img.php?filename=a%20b.jpg&m=pc", "space");
  Image("/sns/img.php?filename=missing.jpg&m=pc", "<html>Not Found</html>", 404);
  Image("/sns/img.php?filename=twice.jpg&m=pc", "twice");
  Image("/sns/img.php?filename=same.jpg&m=pc", "earlier");
  Image("/sns/img2.php?filename=same.jpg&m=pc", "later");
  // Two cookies are given, and every request, pages included, is expected to carry them joined by
  // "; ".
  Run({"PHPSESSID=s1", "snsip=ip"});

  EXPECT_TRUE(Completed);
  EXPECT_EQ(StoredFiles(), (std::vector<std::string>{"a%20b.jpg", "a_1.jpg", "missing.jpg",
                                                     "same.jpg", "twice.jpg"}));
  EXPECT_EQ(Stored("a_1.jpg"), binary);
  EXPECT_EQ(Stored("a%20b.jpg"), "space");
  EXPECT_EQ(Stored("missing.jpg"), "<html>Not Found</html>");
  EXPECT_EQ(Stored("same.jpg"), "later");
  // Seven links give seven downloads: the repeated URL is fetched twice.
  EXPECT_EQ(ImageRequests().size(), 7u);
  for (const auto& request : Sns.Requests())
    EXPECT_EQ(request.Cookie, "PHPSESSID=s1; snsip=ip") << request.Target;
}

TEST_F(RunImages, ImagesOnAnotherHostGetNoCookies) {
  // The link names the fake server as localhost with its port, and the empty cookie expected below
  // shows the run treats that as a host other than the site's.
  const std::string other = "http://localhost:" + std::to_string(Sns.Port());
  ScriptEntryWithImages({other + "/img.php?filename=far.jpg&m=pc"});
  Image("/img.php?filename=far.jpg&m=pc", "far");
  Run({"PHPSESSID=s1"});
  EXPECT_EQ(Stored("far.jpg"), "far");
  const auto requests = Sns.Requests();
  // The album list follows the diary images, so the image is the second-to-last request.
  EXPECT_EQ(requests.back().Target, "/sns/?m=pc&a=page_fh_album_list&page=1");
  const auto& image = requests[requests.size() - 2];
  EXPECT_EQ(image.Target, "/img.php?filename=far.jpg&m=pc");
  EXPECT_EQ(image.Cookie, "");
}

TEST_F(RunImages, UnusableFileNamesEndTheRunBeforeAnythingIsCreated) {
  // A value with no & after it, an upper-case FILENAME and an empty value count as no filename=;
  // .., ., a slash or a backslash in the name are refused.
  const std::pair<const char*, const char*> cases[] = {
      {"./img.php?filename=last.jpg", "no \"filename=\""},
      {"./img.php?FILENAME=caps.jpg&m=pc", "no \"filename=\""},
      {"./img.php?filename=&m=pc", "no \"filename=\""},
      {"./img.php?filename=..&m=pc", "\"..\""},
      {"./img.php?filename=.&m=pc", "\".\""},
      {"./img.php?filename=a/b.jpg&m=pc", "\"/\""},
      {"./img.php?filename=..%2F/x&m=pc", "\"/\""},
      {"./img.php?filename=a\\b.jpg&m=pc", "\"\\\""},
  };
  for (const auto& [link, reason] : cases) {
    SCOPED_TRACE(link);
    // Each case writes into its own folder, and the request log is cleared so ImageRequests sees
    // this case only.
    TTempDir output;
    Sns.ClearRequests();
    ScriptEntryWithImages({"./img.php?filename=first.jpg&m=pc", link});
    Image("/sns/img.php?filename=first.jpg&m=pc", "first");
    std::string message;
    try {
      RunExport({Base(), output.Path(), Pause}, {}, [](int, int) {}, {});
      ADD_FAILURE() << "the run should fail";
    } catch (const TExportError& error) {
      message = error.what();
    }
    EXPECT_NE(message.find(reason), std::string::npos) << message;
    EXPECT_NE(message.find("filename"), std::string::npos) << message;
    // Only the first image was requested and stored; nothing else exists anywhere.
    EXPECT_EQ(ImageRequests(), (std::vector<std::string>{"/sns/img.php?filename=first.jpg&m=pc"}));
    std::vector<std::string> everything;
    // Walks the output recursively, so a stray file for the refused name would show up.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(output.Path()))
      everything.push_back(entry.path().lexically_relative(output.Path()).string());
    std::sort(everything.begin(), everything.end());
    ASSERT_EQ(everything.size(), 3u);
    // The document, the image folder and the first image.
    EXPECT_EQ(everything[1].substr(everything[1].find('/') + 1), "first.jpg");
  }
}

TEST_F(RunImages, ADroppedDownloadLeavesNoFileUnderTheImageName) {
  ScriptEntryWithImages({"./img.php?filename=ok.jpg&m=pc", "./img.php?filename=cut.jpg&m=pc"});
  Image("/sns/img.php?filename=ok.jpg&m=pc", "ok");
  // The response for cut.jpg is dropped after 50000 bytes of body.
  Sns.SetDropped("/sns/img.php?filename=cut.jpg&m=pc", std::string(50000, 'x'), 100000);
  const std::string message = RunExpectingError();
  EXPECT_NE(message.find("/sns/img.php?filename=cut.jpg&m=pc"), std::string::npos) << message;
  // No file, complete or partial, is left under cut.jpg.
  EXPECT_EQ(StoredFiles(), (std::vector<std::string>{"ok.jpg"}));
  const std::string document = Document();
  // The document already names cut.jpg and has no albums key, so the download fails after the
  // entries are written and before the album list.
  EXPECT_NE(document.find("\"cut.jpg\""), std::string::npos);
  EXPECT_EQ(document.find("albums"), std::string::npos);
  EXPECT_FALSE(Completed);
}

TEST_F(RunImages, AnEarlierFileOfTheSameNameIsOnlyReplacedByACompleteBody) {
  // Both URLs map to x.jpg; the first completes and the second is cut off.
  ScriptEntryWithImages({"./img.php?filename=x.jpg&m=pc", "./img2.php?filename=x.jpg&m=pc"});
  Image("/sns/img.php?filename=x.jpg&m=pc", "complete");
  Sns.SetDropped("/sns/img2.php?filename=x.jpg&m=pc", "part", 1000);
  RunExpectingError();
  EXPECT_EQ(StoredFiles(), (std::vector<std::string>{"x.jpg"}));
  // The cut-off body never replaces the earlier complete file.
  EXPECT_EQ(Stored("x.jpg"), "complete");
}
