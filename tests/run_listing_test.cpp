/*
 * Tests drive a whole export run against the in-process fake site and check the requests it sends,
 * the progress it reports, the document it writes and whether it calls the completion callback.
 * Each test scripts pages on the fixture's Sns before Run, then reads back the request log and the
 * output folder. The helpers below give each link twice: the escaped href as a page carries it,
 * and the decoded target the run is expected to request.
 */
#include <httplib.h>

#include "DateTime.h"
#include "RunFixture.h"
#include "TestText.h"

using namespace mirebay;
using namespace mirebay::test;

namespace {

// The exact bytes, with CRLF line ends and two-space indentation, that a run over a site with no
// months and no albums writes; tests compare whole documents against it.
const char* const EmptyDocument = "{\r\n  \"entries\": [],\r\n  \"albums\": []\r\n}";
const std::string DiaryList = "/sns/?m=pc&a=page_fh_diary_list";
// The empty-site test shows the run requests this target right after the diary list.
const std::string AlbumList1 = "/sns/?m=pc&a=page_fh_album_list&page=1";

class RunListing : public TRunFixture {
 protected:
  // A month link "./?m=pc&amp;a=page_fh_diary_list&amp;ym=N" as the list page holds it.
  static std::string MonthHref(int AMonth) {
    // Keeps "&amp;" because the href is pasted into page markup; the run has to decode it to reach
    // MonthTarget.
    return "./?m=pc&amp;a=page_fh_diary_list&amp;ym=" + std::to_string(AMonth);
  }
  // MonthHref decoded and resolved against "/sns/", plus a page number; e.g. MonthTarget(3, 2)
  // ends in "ym=3&page=2".
  static std::string MonthTarget(int AMonth, int APage) {
    return "/sns/?m=pc&a=page_fh_diary_list&ym=" + std::to_string(AMonth) +
           "&page=" + std::to_string(APage);
  }
  // An entry whose pages are all scripted: edit, view and one empty comment page.
  void ScriptEntry(int AId, const std::string& ASubject) {
    const std::string id = std::to_string(AId);
    Sns.SetPage("/sns/?m=pc&a=page_h_diary_edit&id=" + id, EditPage({.Subject = ASubject}));
    // The comment page is left unscripted, so the fake answers it with 404 and an empty body,
    // which holds no comments.
    Sns.SetPage("/sns/?m=pc&a=page_fh_diary&id=" + id, ViewPage("2012年<br />5月6日<br />21:30"));
  }
  static std::string EditHref(int AId) {
    return "./?m=pc&amp;a=page_h_diary_edit&amp;id=" + std::to_string(AId);
  }
  std::vector<std::string> Targets() const { return Sns.RequestTargets(); }
};

}  // namespace

// Even with nothing to export there are five progress reports, each with a maximum of 500, and
// only two requests.
TEST_F(RunListing, EmptySiteWritesTheEmptyDocumentAndCompletes) {
  ScriptEmptySite();
  Run();
  EXPECT_EQ(Document(), EmptyDocument);
  EXPECT_EQ(Positions(), (std::vector<int>{0, 100, 200, 300, 400}));
  for (auto [position, maximum] : Reports) EXPECT_EQ(maximum, 500);
  EXPECT_TRUE(Completed);
  EXPECT_EQ(Targets(), (std::vector<std::string>{DiaryList, AlbumList1}));
  // The image folder is created even when no image is saved.
  EXPECT_TRUE(std::filesystem::is_directory(ImageFolder()));
  // Only the length is compared, since the stamp in the name depends on the clock.
  EXPECT_EQ(DocumentPath().filename().string().size(),
            std::string("tavsns_20170315_142530.txt").size());
}

TEST_F(RunListing, MonthsArePagedUntilAPageWithoutLinksAndNeverPast100) {
  // Month 1: links on page 1 only. Month 2: none at all (one request). Month 3: links on every
  // page, so pages 1 to 100 and never 101. Month 4 repeats month 1's entry.
  Sns.SetPage(DiaryList, DiaryListPage({MonthHref(1), MonthHref(2), MonthHref(3), MonthHref(4)}));
  Sns.SetPage(MonthTarget(1, 1), MonthPage({EditHref(1)}));
  Sns.SetPage(MonthTarget(4, 1), MonthPage({EditHref(1)}));
  ScriptEntry(1, "first");
  // Page 101 is scripted with a link too, so not requesting it shows the cap, not an empty page.
  for (int page = 1; page <= 101; ++page)
    Sns.SetPage(MonthTarget(3, page), MonthPage({EditHref(3)}));
  ScriptEntry(3, "third");
  Run();

  const std::vector<std::string> targets = Targets();
  auto count = [&](const std::string& ATarget) {
    return std::count(targets.begin(), targets.end(), ATarget);
  };
  // Page 2 of month 1 is unscripted and its 404 body has no links, so paging stops after it.
  EXPECT_EQ(count(MonthTarget(1, 2)), 1);
  EXPECT_EQ(count(MonthTarget(1, 3)), 0);
  // Month 2's first page is unscripted, so it is asked once and paging ends at once.
  EXPECT_EQ(count(MonthTarget(2, 1)), 1);
  EXPECT_EQ(count(MonthTarget(2, 2)), 0);
  EXPECT_EQ(count(MonthTarget(3, 100)), 1);
  EXPECT_EQ(count(MonthTarget(3, 101)), 0);
  // The same edit link on 100 pages is read and written 100 times.
  EXPECT_EQ(count("/sns/?m=pc&a=page_h_diary_edit&id=3"), 100);
  EXPECT_EQ(CountOf(Document(), "\"subject\": \"third\""), 100u);
  // An edit link in two months is read and written twice.
  EXPECT_EQ(count("/sns/?m=pc&a=page_h_diary_edit&id=1"), 2);
  EXPECT_EQ(CountOf(Document(), "\"subject\": \"first\""), 2u);
  // Step 0 counts one position per month: 0, 25, 50, 75, 100.
  const std::vector<int> positions = Positions();
  // Four months give 100 / 4 = 25 per month.
  EXPECT_EQ(std::vector<int>(positions.begin(), positions.begin() + 5),
            (std::vector<int>{0, 25, 50, 75, 100}));
  EXPECT_TRUE(Completed);
}

TEST_F(RunListing, LinksHaveEveryAmpEntityReplacedAndResolveAgainstTheirPage) {
  // A month link with two "&amp;", and an edit link relative to the month link.
  Sns.SetPage(DiaryList, DiaryListPage({"/sns/?m=pc&amp;a=page_fh_diary_list&amp;ym=201205"}));
  Sns.SetPage("/sns/?m=pc&a=page_fh_diary_list&ym=201205&page=1", MonthPage({EditHref(9)}));
  ScriptEntry(9, "nine");
  Run();
  const std::vector<std::string> targets = Targets();
  // The month href starts with "/sns/", so it resolves against the origin alone.
  EXPECT_EQ(targets.at(1), "/sns/?m=pc&a=page_fh_diary_list&ym=201205&page=1");
  // The edit href starts with "./", so it resolves against the month page's "/sns/" path.
  EXPECT_EQ(targets.at(3), "/sns/?m=pc&a=page_h_diary_edit&id=9");
  EXPECT_EQ(targets.at(4), "/sns/?m=pc&a=page_fh_diary&id=9");
  // The comment page target is the view target with "order=asc&page=1" added.
  EXPECT_EQ(targets.at(5), "/sns/?m=pc&a=page_fh_diary&id=9&order=asc&page=1");
}

TEST_F(RunListing, ErrorStatusAndGzipPagesAreParsedLikeAnyOther) {
  // The run has to inflate this body to find the month link.
  Sns.SetGzipPage(DiaryList, DiaryListPage({MonthHref(1)}));
  // A 500 status still yields the edit link, and the 404 on page 2 ends the month.
  Sns.SetPage(MonthTarget(1, 1), MonthPage({EditHref(1)}), 500);
  Sns.SetPage(MonthTarget(1, 2), MonthPage({}), 404);
  ScriptEntry(1, "from an error page");
  Run();
  EXPECT_NE(Document().find("from an error page"), std::string::npos);
  EXPECT_TRUE(Completed);
}

TEST_F(RunListing, CookiesGoToTheSnsHostOnlyAndTheLaterNameWins) {
  ScriptEmptySite();
  // The album list redirects to the same server under another host name.
  Sns.SetRedirect(AlbumList1, "http://localhost:" + std::to_string(Sns.Port()) + "/elsewhere");
  // The later PHPSESSID has to replace the earlier one, not be sent beside it.
  Run({"PHPSESSID=first", "authchallenge=a1", "snsip=ip", "PHPSESSID=second"});
  const auto requests = Sns.Requests();
  // The diary list, the album list and the redirected target.
  ASSERT_EQ(requests.size(), 3u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NE(requests[i].Cookie.find("PHPSESSID=second"), std::string::npos);
    EXPECT_EQ(requests[i].Cookie.find("first"), std::string::npos);
    EXPECT_NE(requests[i].Cookie.find("authchallenge=a1"), std::string::npos);
    EXPECT_NE(requests[i].Cookie.find("snsip=ip"), std::string::npos);
  }
  EXPECT_EQ(requests[2].Target, "/elsewhere");
  // The redirect leaves the SNS host name, so no cookie goes with it.
  EXPECT_EQ(requests[2].Cookie, "");
}

TEST_F(RunListing, AnEmptyCookieListStillRuns) {
  ScriptEmptySite();
  Run({});
  for (const auto& request : Sns.Requests()) EXPECT_EQ(request.Cookie, "");
  EXPECT_TRUE(Completed);
}

TEST_F(RunListing, WithoutCompletionCallbackTheRunEndsQuietly) {
  ScriptEmptySite();
  // Without a callback the run must still write the whole document.
  Run({"PHPSESSID=s1"}, false);
  EXPECT_EQ(Document(), EmptyDocument);
}

TEST_F(RunListing, AnExistingDocumentOfTheSameNameIsReplaced) {
  ScriptEmptySite();
  // Whatever second the run takes its stamp in, a longer file of that name exists already.
  const auto now = std::chrono::system_clock::now();
  // Stamps every second from one before now to 29 after, so whatever second the run stamps with, a
  // longer file of that exact name already exists.
  for (int second = -1; second < 30; ++second) {
    std::time_t time = std::chrono::system_clock::to_time_t(now + std::chrono::seconds(second));
    std::tm local{};
    localtime_r(&time, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &local);
    WriteFileBytes(Output.Path() / ("old_tavsns_" + std::string(stamp) + ".txt"), "");
    WriteFileBytes(Output.Path() / ("tavsns_" + std::string(stamp) + ".txt"),
                   std::string(1000, 'x'));
  }
  Run();
  // Only printed when the check fails, to show which second the run fell in.
  const std::string stamp = MakeStamp();  // within the same few seconds as the run
  bool found = false;
  for (const auto& entry : std::filesystem::directory_iterator(Output.Path())) {
    if (!entry.is_regular_file()) continue;
    const std::string bytes = ReadFileBytes(entry.path());
    // A match means the old 1000-byte content was truncated, not kept or appended to.
    if (bytes == EmptyDocument) found = true;
  }
  EXPECT_TRUE(found) << stamp;
}

TEST_F(RunListing, AFailureDuringTheListingLeavesNoFileAndNoCallback) {
  Sns.SetPage(DiaryList, DiaryListPage({MonthHref(1)}));
  // The header promises 1000 bytes but only "<li>" comes before the connection drops, so reading
  // the month page fails.
  Sns.SetDropped(MonthTarget(1, 1), "<li>", 1000);
  EXPECT_THROW(Run(), TExportError);
  // Neither a document nor an image folder is left behind.
  EXPECT_TRUE(std::filesystem::is_empty(Output.Path()));
  // Only the first progress report is sent before the failure.
  EXPECT_EQ(Positions(), (std::vector<int>{0}));
  EXPECT_FALSE(Completed);
}

TEST_F(RunListing, AFailureAfterTheDocumentOpenedLeavesWellFormedJson) {
  Sns.SetPage(DiaryList, DiaryListPage({MonthHref(1)}));
  Sns.SetPage(MonthTarget(1, 1), MonthPage({EditHref(1), EditHref(2)}));
  ScriptEntry(1, "kept");
  // The second entry's edit page lacks its fields.
  Sns.SetPage("/sns/?m=pc&a=page_h_diary_edit&id=2", "<html>gone</html>");
  try {
    Run({"PHPSESSID=secret-value-123"});
    FAIL() << "the run should fail";
  } catch (const TExportError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find("/sns/?m=pc&a=page_h_diary_edit&id=2"), std::string::npos) << message;
    EXPECT_NE(message.find("subject"), std::string::npos) << message;
    // The message names the failing target and the missing field but never a cookie value.
    EXPECT_EQ(message.find("secret-value-123"), std::string::npos) << message;
  }
  const std::string document = Document();
  EXPECT_NE(document.find("\"subject\": \"kept\""), std::string::npos);
  // The endings of the last entry object, the entries array and the document: the failed run still
  // closes the JSON.
  const std::string ending = "\r\n    }\r\n  ]\r\n}";
  EXPECT_EQ(document.substr(document.size() - ending.size()), ending);
  // The run failed before it reached the albums, so no albums key is written.
  EXPECT_EQ(document.find("albums"), std::string::npos);
  EXPECT_FALSE(Completed);
}
