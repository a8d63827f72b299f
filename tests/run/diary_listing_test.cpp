#include <httplib.h>

#include "io/local_time.h"
#include "model/export_error.h"
#include "run_fixture.h"
#include "site_targets.h"
#include "test_text.h"

using namespace mirebay;
using namespace mirebay::test;

namespace {

const char* const kEmptyDocument = "{\r\n  \"entries\": [],\r\n  \"albums\": []\r\n}";
const std::string kAlbumList1 = "/sns/?m=pc&a=page_fh_album_list&page=1";

class RunListing : public RunFixture {
 protected:
  // A month link "./?m=pc&amp;a=page_fh_diary_list&amp;ym=N" as the list page holds it.
  static std::string monthHref(int month) {
    return "./?m=pc&amp;a=page_fh_diary_list&amp;ym=" + std::to_string(month);
  }
  static std::string monthTarget(int month, int page) {
    return "/sns/?m=pc&a=page_fh_diary_list&ym=" + std::to_string(month) +
           "&page=" + std::to_string(page);
  }
  // An entry whose pages are all scripted: edit, view and one empty comment page.
  void scriptEntry(int number, const std::string& subject) {
    const std::string id = std::to_string(number);
    sns.setPage("/sns/?m=pc&a=page_h_diary_edit&id=" + id, editPage({.subject = subject}));
    sns.setPage("/sns/?m=pc&a=page_fh_diary&id=" + id, viewPage("2012年<br />5月6日<br />21:30"));
  }
  static std::string editHref(int id) {
    return "./?m=pc&amp;a=page_h_diary_edit&amp;id=" + std::to_string(id);
  }
  std::vector<std::string> requestTargets() const { return sns.requestTargets(); }
};

}  // namespace

TEST_F(RunListing, EmptySiteWritesTheEmptyDocumentAndCompletes) {
  scriptEmptySite();
  run();
  EXPECT_EQ(documentText(), kEmptyDocument);
  EXPECT_EQ(reportedPositions(), (std::vector<int>{0, 100, 200, 300, 400}));
  for (auto [position, maximum] : observed.positions) EXPECT_EQ(maximum, 500);
  EXPECT_TRUE(completed);
  EXPECT_EQ(requestTargets(), (std::vector<std::string>{kDiaryList, kAlbumList1}));
  EXPECT_TRUE(std::filesystem::is_directory(imageFolder()));
  EXPECT_EQ(documentPath().filename().string().size(),
            std::string("tavsns_20170315_142530.txt").size());
}

TEST_F(RunListing, MonthsArePagedUntilAPageWithoutLinks) {
  // Month 1: links on page 1 only. Month 2: none at all (one request). Month 3: a link on each of
  // 105 pages, read to the end however long. Month 4 repeats month 1's entry.
  sns.setPage(kDiaryList, diaryListPage({monthHref(1), monthHref(2), monthHref(3), monthHref(4)}));
  sns.setPage(monthTarget(1, 1), monthPage({editHref(1)}));
  sns.setPage(monthTarget(4, 1), monthPage({editHref(1)}));
  scriptEntry(1, "first");
  for (int page = 1; page <= 105; ++page) {
    sns.setPage(monthTarget(3, page), monthPage({editHref(1000 + page)}));
    scriptEntry(1000 + page, "third");
  }
  run();

  const std::vector<std::string> targets = requestTargets();
  auto count = [&](const std::string& target) {
    return std::count(targets.begin(), targets.end(), target);
  };
  EXPECT_EQ(count(monthTarget(1, 2)), 1);
  EXPECT_EQ(count(monthTarget(1, 3)), 0);
  EXPECT_EQ(count(monthTarget(2, 1)), 1);
  EXPECT_EQ(count(monthTarget(2, 2)), 0);
  EXPECT_EQ(count(monthTarget(3, 106)), 1);
  EXPECT_EQ(count(monthTarget(3, 107)), 0);
  EXPECT_EQ(countOf(documentText(), "\"subject\": \"third\""), 105u);
  // An edit link in two months is read and written twice.
  EXPECT_EQ(count("/sns/?m=pc&a=page_h_diary_edit&id=1"), 2);
  EXPECT_EQ(countOf(documentText(), "\"subject\": \"first\""), 2u);
  // Step 0 counts one position per month: 0, 25, 50, 75, 100.
  const std::vector<int> positions = reportedPositions();
  EXPECT_EQ(std::vector<int>(positions.begin(), positions.begin() + 5),
            (std::vector<int>{0, 25, 50, 75, 100}));
  EXPECT_TRUE(completed);
}

// A pager that never ends (every page number answered with the same links, or a wrap back to an
// earlier page) stops the run at the first page that shows nothing new, naming it; the entries
// are never read over and over nor kept as a silent share.
TEST_F(RunListing, APagerThatNeverEndsStopsTheRunAtTheFirstPageWithNothingNew) {
  struct Case {
    const char* name;
    std::vector<std::vector<int>> pages;  // the edit links of pages 1, 2, ...; the last repeats
    int stoppedAt;
  };
  const Case cases[] = {
      {"every page the same", {{1, 2}}, 2},
      {"wraps round to page 1", {{1, 2}, {3}, {1, 2}}, 3},
      {"the last page again for every later number", {{1}, {2}, {3}}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sns.setPage(kDiaryList, diaryListPage({monthHref(1)}));
    for (int page = 1; page <= 10; ++page) {
      const std::vector<int>& ids = c.pages[std::min<std::size_t>(page, c.pages.size()) - 1];
      std::vector<std::string> links;
      for (int id : ids) links.push_back(editHref(id));
      sns.setPage(monthTarget(1, page), monthPage(links));
    }
    const std::string message = errorOf([this] { run(); });
    EXPECT_PRED2(contains, message, monthTarget(1, c.stoppedAt));
    EXPECT_PRED2(contains, message, "pager does not end");
    const std::vector<std::string> targets = requestTargets();
    EXPECT_EQ(std::count(targets.begin(), targets.end(), monthTarget(1, c.stoppedAt + 1)), 0);
    EXPECT_FALSE(completed);
    sns.clearRequests();
  }
}

TEST_F(RunListing, LinksHaveEveryAmpEntityReplacedAndResolveAgainstTheirPage) {
  // A month link with two "&amp;", and an edit link relative to the month link.
  sns.setPage(kDiaryList, diaryListPage({"/sns/?m=pc&amp;a=page_fh_diary_list&amp;ym=201205"}));
  sns.setPage("/sns/?m=pc&a=page_fh_diary_list&ym=201205&page=1", monthPage({editHref(9)}));
  scriptEntry(9, "nine");
  run();
  const std::vector<std::string> targets = requestTargets();
  EXPECT_EQ(targets.at(1), "/sns/?m=pc&a=page_fh_diary_list&ym=201205&page=1");
  EXPECT_EQ(targets.at(3), "/sns/?m=pc&a=page_h_diary_edit&id=9");
  EXPECT_EQ(targets.at(4), "/sns/?m=pc&a=page_fh_diary&id=9");
  EXPECT_EQ(targets.at(5), "/sns/?m=pc&a=page_fh_diary&id=9&order=asc&page=1");
}

TEST_F(RunListing, ErrorStatusAndGzipPagesAreParsedLikeAnyOther) {
  sns.setGzipPage(kDiaryList, diaryListPage({monthHref(1)}));
  sns.setPage(monthTarget(1, 1), monthPage({editHref(1)}), 403);
  sns.setPage(monthTarget(1, 2), monthPage({}), 404);
  scriptEntry(1, "from an error page");
  run();
  EXPECT_NE(documentText().find("from an error page"), std::string::npos);
  EXPECT_TRUE(completed);
}

TEST_F(RunListing, CookiesGoToTheSnsHostOnlyAndTheLaterNameWins) {
  scriptEmptySite();
  // The album list redirects to the same server under another host name: a page of the SNS
  // sent away from it ends the run as signed out, and the cookies stay at home.
  sns.setRedirect(kAlbumList1, "http://localhost:" + std::to_string(sns.port()) + "/elsewhere");
  const std::string message = errorOf([&] {
    run({"PHPSESSID=first", "authchallenge=a1", "snsip=ip", "PHPSESSID=second"});
  });
  EXPECT_TRUE(contains(message, "not signed in or has expired")) << message;
  const auto requests = sns.requests();
  ASSERT_EQ(requests.size(), 3u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NE(requests[i].cookie.find("PHPSESSID=second"), std::string::npos);
    EXPECT_EQ(requests[i].cookie.find("first"), std::string::npos);
    EXPECT_NE(requests[i].cookie.find("authchallenge=a1"), std::string::npos);
    EXPECT_NE(requests[i].cookie.find("snsip=ip"), std::string::npos);
  }
  EXPECT_EQ(requests[2].target, "/elsewhere");
  EXPECT_EQ(requests[2].cookie, "");
}

TEST_F(RunListing, AnEmptyCookieListStillRuns) {
  scriptEmptySite();
  run({});
  for (const auto& request : sns.requests()) EXPECT_EQ(request.cookie, "");
  EXPECT_TRUE(completed);
}

// A document already under the name of the run's second is kept: the run takes the next free
// second instead.
TEST_F(RunListing, AnExistingDocumentOfTheSameNameIsKept) {
  scriptEmptySite();
  const std::string taken(1000, 'x');
  std::vector<std::filesystem::path> earlier;
  const auto now = std::chrono::system_clock::now();
  for (int second = -1; second < 3; ++second) {
    std::time_t time = std::chrono::system_clock::to_time_t(now + std::chrono::seconds(second));
    std::tm local{};
    localtime_r(&time, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &local);
    earlier.push_back(output.path() / ("tavsns_" + std::string(stamp) + ".txt"));
    writeFileBytes(earlier.back(), taken);
    earlier.push_back(output.path() / ("old_tavsns_" + std::string(stamp) + ".txt"));
    writeFileBytes(earlier.back(), taken);
  }
  run();
  for (const std::filesystem::path& document : earlier)
    EXPECT_EQ(readFileBytes(document), taken) << document;
  int written = 0;
  for (const auto& entry : std::filesystem::directory_iterator(output.path()))
    written += entry.is_regular_file() && readFileBytes(entry.path()) == kEmptyDocument;
  EXPECT_EQ(written, 1);
}

TEST_F(RunListing, AFailureDuringTheListingLeavesNoFileAndNoCallback) {
  sns.setPage(kDiaryList, diaryListPage({monthHref(1)}));
  sns.setDropped(monthTarget(1, 1), "<li>", 1000);
  EXPECT_THROW(run(), ExportError);
  EXPECT_TRUE(std::filesystem::is_empty(output.path()));
  EXPECT_EQ(reportedPositions(), (std::vector<int>{0}));
  EXPECT_FALSE(completed);
}

TEST_F(RunListing, AFailureAfterTheDocumentOpenedLeavesWellFormedJson) {
  sns.setPage(kDiaryList, diaryListPage({monthHref(1)}));
  sns.setPage(monthTarget(1, 1), monthPage({editHref(1), editHref(2)}));
  scriptEntry(1, "kept");
  // The second entry's edit page lacks its fields.
  sns.setPage("/sns/?m=pc&a=page_h_diary_edit&id=2", "<html>gone</html>");
  try {
    run({"PHPSESSID=secret-value-123"});
    FAIL() << "the run should fail";
  } catch (const ExportError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find("/sns/?m=pc&a=page_h_diary_edit&id=2"), std::string::npos) << message;
    EXPECT_NE(message.find("subject"), std::string::npos) << message;
    EXPECT_EQ(message.find("secret-value-123"), std::string::npos) << message;
  }
  const std::string document = documentText();
  EXPECT_NE(document.find("\"subject\": \"kept\""), std::string::npos);
  const std::string ending = "\r\n    }\r\n  ]\r\n}";
  EXPECT_EQ(document.substr(document.size() - ending.size()), ending);
  EXPECT_EQ(document.find("albums"), std::string::npos);
  EXPECT_FALSE(completed);
}
