// The headless runner against a whole fake site, with the real 500 ms pacing.
#include <cstdlib>

#include "RunFixture.h"

using namespace mirebay;
using namespace mirebay::test;

namespace {

// The runner's exit code and whatever it wrote to standard error.
struct TResult {
  int ExitStatus;
  std::string Errors;
};

// Runs a copy of the runner placed in AFolder, so its outputs land there.
TResult RunHeadless(const std::filesystem::path& AFolder, const std::string& ABaseURL,
                    const std::string& ACookieString) {
  // Overwriting lets one folder serve both runs in AFailedRunExitsWithAnErrorLine.
  const std::filesystem::path runner = AFolder / "mirebay-headless";
  std::filesystem::copy_file(MIREBAY_HEADLESS_PATH, runner,
                             std::filesystem::copy_options::overwrite_existing);
  // The cookie string reaches the runner on standard input, so it never appears in the command
  // line.
  WriteFileBytes(AFolder / "cookies.txt", ACookieString);
  // TZ=Asia/Tokyo makes the times come out with the +09:00 offset that ExpectedDocument holds.
  // Standard error goes to errors.txt, which is read back afterwards.
  const std::string command = "cd '" + AFolder.string() +
                              "' && TZ=Asia/Tokyo MIREBAY_SNS_BASE_URL='" + ABaseURL +
                              "' ./mirebay-headless < cookies.txt 2> errors.txt";
  const int status = std::system(command.c_str());
  // std::system returns a wait status, and WEXITSTATUS takes the exit code out of it.
  return {WEXITSTATUS(status), ReadFileBytes(AFolder / "errors.txt")};
}

class HeadlessRun : public TRunFixture {
 protected:
  // One month with two month pages of one diary each. Entry 1 has a photo and one comment with a
  // photo; entry 2 is private with an empty body. The single album's pictures span two pages, and
  // five images are served under /sns/img.php.
  void ScriptSite() {
    Sns.SetPage("/sns/?m=pc&a=page_fh_diary_list",
                DiaryListPage({"./?m=pc&amp;a=page_fh_diary_list&amp;ym=201205"}));
    Sns.SetPage("/sns/?m=pc&a=page_fh_diary_list&ym=201205&page=1",
                MonthPage({"./?m=pc&amp;a=page_h_diary_edit&amp;id=1"}));
    Sns.SetPage("/sns/?m=pc&a=page_fh_diary_list&ym=201205&page=2",
                MonthPage({"./?m=pc&amp;a=page_h_diary_edit&amp;id=2"}));
    Sns.SetPage("/sns/?m=pc&a=page_h_diary_edit&id=1",
                EditPage({.Subject = "春の散歩",
                          .Body = "湖まで歩いた。\r\n\"晴れ\"",
                          .ImageLinks = {"./img.php?filename=photo1.jpg&amp;m=pc"},
                          .Category = "おでかけ",
                          .Flag = "friend"}));
    Sns.SetPage("/sns/?m=pc&a=page_fh_diary&id=1", ViewPage("2012年<br />5月6日<br />21:30"));
    Sns.SetPage("/sns/?m=pc&a=page_fh_diary&id=1&order=asc&page=1",
                CommentPage({{.Name = "member_b",
                              .Body = "いいね",
                              .PhotoLinks = {"./img.php?filename=c1.jpg&amp;m=pc"}}}));
    Sns.SetPage("/sns/?m=pc&a=page_h_diary_edit&id=2",
                EditPage({.Subject = "二つ目", .Body = "", .Flag = "private"}));
    Sns.SetPage("/sns/?m=pc&a=page_fh_diary&id=2", ViewPage("2012年<br />12月24日<br />7:00"));
    Sns.SetPage("/sns/?m=pc&a=page_fh_album_list&page=1",
                AlbumListPage({"./?m=pc&amp;a=page_fh_album&amp;id=1"}));
    Sns.SetPage(
        "/sns/?m=pc&a=page_fh_album&id=1",
        AlbumPage({.Title = "湖",
                   .CoverSource = "./img.php?filename=cover1.jpg&amp;w=180&amp;h=180&amp;m=pc",
                   .Pictures = {
                       {"./img.php?filename=pic1.jpg&amp;w=120&amp;h=90&amp;m=pc", "夕方の光"}}}));
    Sns.SetPage("/sns/?m=pc&a=page_fh_album&id=1&page=2",
                PicturePage({{"./img.php?filename=pic2.jpg&amp;m=pc", "二枚目"}}));
    // Each image body is a fixed two-byte prefix followed by the image's own name, so a stored
    // file shows which source it came from.
    for (const char* name : {"photo1.jpg", "c1.jpg", "cover1.jpg", "pic1.jpg", "pic2.jpg"})
      Sns.SetPage("/sns/img.php?filename=" + std::string(name) + "&m=pc",
                  std::string("\xFF\xD8 image ") + name, 200, "image/jpeg");
  }
};

// Byte-for-byte expectation: CRLF breaks, two-space indents, and the body's CR LF and quotes
// escaped. The comment's time, entry 2's "category", and the album's description, flag and time
// are not set in ScriptSite, so they come from the page builders.
const char* const ExpectedDocument =
    "{\r\n"
    "  \"entries\": [\r\n"
    "    {\r\n"
    "      \"subject\": \"春の散歩\",\r\n"
    "      \"body\": \"湖まで歩いた。\\r\\n\\\"晴れ\\\"\",\r\n"
    "      \"images\": [\r\n"
    "        \"photo1.jpg\"\r\n"
    "      ],\r\n"
    "      \"category\": \"おでかけ\",\r\n"
    "      \"flag\": \"friend\",\r\n"
    "      \"created_at\": \"2012-05-06T21:30:00.000+09:00\",\r\n"
    "      \"comments\": [\r\n"
    "        {\r\n"
    "          \"created_at\": \"2012-05-07T08:05:00.000+09:00\",\r\n"
    "          \"name\": \"member_b\",\r\n"
    "          \"body\": \"いいね\",\r\n"
    "          \"images\": [\r\n"
    "            \"c1.jpg\"\r\n"
    "          ]\r\n"
    "        }\r\n"
    "      ]\r\n"
    "    },\r\n"
    "    {\r\n"
    "      \"subject\": \"二つ目\",\r\n"
    "      \"body\": \"\",\r\n"
    "      \"images\": [],\r\n"
    "      \"category\": \"category\",\r\n"
    "      \"flag\": \"private\",\r\n"
    "      \"created_at\": \"2012-12-24T07:00:00.000+09:00\",\r\n"
    "      \"comments\": []\r\n"
    "    }\r\n"
    "  ],\r\n"
    "  \"albums\": [\r\n"
    "    {\r\n"
    "      \"subject\": \"湖\",\r\n"
    "      \"description\": \"\",\r\n"
    "      \"cover\": \"cover1.jpg\",\r\n"
    "      \"flag\": \"public\",\r\n"
    "      \"created_at\": \"2012-05-06T22:10:00.000+09:00\",\r\n"
    "      \"images\": [\r\n"
    "        {\r\n"
    "          \"filename\": \"pic1.jpg\",\r\n"
    "          \"description\": \"夕方の光\"\r\n"
    "        },\r\n"
    "        {\r\n"
    "          \"filename\": \"pic2.jpg\",\r\n"
    "          \"description\": \"二枚目\"\r\n"
    "        }\r\n"
    "      ]\r\n"
    "    }\r\n"
    "  ]\r\n"
    "}";

}  // namespace

TEST_F(HeadlessRun, ExportsAWholeSiteWithTheRealPacing) {
  ScriptSite();
  // x and y surround the three session cookies; the check below expects only those three to be
  // sent, in this order.
  const TResult result =
      RunHeadless(Output.Path(), Base(), "x=1; authchallenge=A; PHPSESSID=P; snsip=S; y=2");
  ASSERT_EQ(result.ExitStatus, 0) << result.Errors;
  EXPECT_EQ(result.Errors.find("error"), std::string::npos);
  // rfind at position 0 tests that the error output begins with the first progress line; progress
  // counts up to 500.
  EXPECT_EQ(result.Errors.rfind("progress 0/500\n", 0), 0u) << result.Errors;
  EXPECT_NE(result.Errors.find("progress 500/500\n"), std::string::npos) << result.Errors;

  EXPECT_EQ(Document(), ExpectedDocument);
  for (const char* name : {"photo1.jpg", "c1.jpg", "cover1.jpg", "pic1.jpg", "pic2.jpg"})
    EXPECT_EQ(ReadFileBytes(ImageFolder() / name), std::string("\xFF\xD8 image ") + name);
  // Exactly five files, so nothing besides the five images lands in the image folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(ImageFolder()),
                          std::filesystem::directory_iterator()),
            5);

  // Every request carries the session cookies; each waits 500 ms after the one before.
  const auto requests = Sns.Requests();
  // The count pins the whole crawl, so an added or dropped request fails here first.
  ASSERT_EQ(requests.size(), 21u);
  for (std::size_t i = 0; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i].Cookie, "authchallenge=A; PHPSESSID=P; snsip=S") << requests[i].Target;
    if (i > 0) {
      // The gaps are measured at the fake server between arrivals, and 500 ms is only a lower
      // bound.
      EXPECT_GE(requests[i].Time - requests[i - 1].Time, std::chrono::milliseconds(500))
          << requests[i].Target;
    }
  }
}

TEST_F(HeadlessRun, AFailedRunExitsWithAnErrorLine) {
  // The diary list page is answered, the month page is cut off.
  Sns.SetPage("/sns/?m=pc&a=page_fh_diary_list",
              DiaryListPage({"./?m=pc&amp;a=page_fh_diary_list&amp;ym=1"}));
  // The month page begins answering, then the connection is cut.
  Sns.SetDropped("/sns/?m=pc&a=page_fh_diary_list&ym=1&page=1", "<html>", 100);
  const TResult failed = RunHeadless(Output.Path(), Base(), "PHPSESSID=very-secret");
  EXPECT_EQ(failed.ExitStatus, 1);
  // The error line follows a newline, after earlier progress output, and names the URL that
  // failed.
  EXPECT_NE(failed.Errors.find("\nerror: GET " + Base() + "?m=pc&a=page_fh_diary_list&ym=1&page=1"),
            std::string::npos)
      << failed.Errors;
  // The cookie value must not leak into the error output.
  EXPECT_EQ(failed.Errors.find("very-secret"), std::string::npos);

  // Sns.Origin() + "/" is a base URL the runner refuses. It exits 1 with an error line at the very
  // start.
  const TResult malformed = RunHeadless(Output.Path(), Sns.Origin() + "/", "");
  EXPECT_EQ(malformed.ExitStatus, 1);
  EXPECT_EQ(malformed.Errors.rfind("error: SNS base URL", 0), 0u) << malformed.Errors;
  // The refused run sends no request, so the server still holds only the two from the first run.
  EXPECT_EQ(Sns.Requests().size(), 2u);
}
