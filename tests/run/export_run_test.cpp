// A whole run against sessions that are signed out, broken, slow and hostile servers and a full
// disk: it ends with a clear error, and what it wrote stays a well-formed document.
#include "run/export_run.h"

#include <httplib.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "io/file_descriptor.h"
#include "model/export_error.h"
#include "run_fixture.h"
#include "site_targets.h"
#include "small_file_system.h"
#include "test_text.h"

using namespace mirebay;
using namespace mirebay::test;

namespace {

const std::string kSignInForm =
    "<html><body><form method=\"post\" action=\"/portal/login\"><input type=\"text\" name=\"id\">"
    "<INPUT class=\"pw\" TYPE='Password' name=\"password\"></form></body></html>";

class SignedOutRun : public RunFixture {
 protected:
  ScopedTimeZone zone{"Asia/Tokyo"};

  std::vector<std::filesystem::path> outputs() const {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(output.path()))
      found.push_back(entry.path());
    return found;
  }
};

}  // namespace

TEST_F(SignedOutRun, DiaryListAnsweredBySignInFailsAtOnceWithoutADocument) {
  const std::pair<const char*, std::function<void(FakeSns&)>> cases[] = {
      {"redirect to the portal",
       [](FakeSns& site) { site.setRedirect(kDiaryList, site.origin() + "/portal/?login"); }},
      {"sign-in form in its place", [](FakeSns& site) { site.setPage(kDiaryList, kSignInForm); }},
  };
  for (const auto& [name, answer] : cases) {
    SCOPED_TRACE(name);
    sns.clearRequests();
    answer(sns);
    sns.setPage("/portal/?login", kSignInForm);
    const std::string message = errorOf([&] { run(); });
    EXPECT_TRUE(contains(message, "not signed in or has expired")) << message;
    EXPECT_TRUE(contains(message, "sign in again")) << message;
    EXPECT_TRUE(outputs().empty());
    EXPECT_FALSE(completed);
  }
}

TEST_F(SignedOutRun, SessionExpiringMidRunKeepsAWellFormedDocument) {
  sns.setPage(kDiaryList, diaryListPage({"./?m=pc&amp;a=page_fh_diary_list&amp;ym=1"}));
  sns.setPage(kDiaryList + "&ym=1&page=1", monthPage({"./?m=pc&amp;a=page_h_diary_edit&amp;id=1",
                                                      "./?m=pc&amp;a=page_h_diary_edit&amp;id=2"}));
  sns.setPage("/sns/?m=pc&a=page_h_diary_edit&id=1", editPage({.subject = "一つ目"}));
  sns.setPage("/sns/?m=pc&a=page_fh_diary&id=1", viewPage("2012年<br />5月6日<br />21:30"));
  sns.setPage("/sns/?m=pc&a=page_h_diary_edit&id=2", kSignInForm);
  ExportSummary summary;
  std::string message;
  try {
    runExport(settings(), {"PHPSESSID=s"});
    ADD_FAILURE() << "the run completed";
  } catch (const RunFailed& failed) {
    message = failed.what();
    summary = failed.kept();
    EXPECT_EQ(failed.kind(), FailureKind::SignedOut);
  }
  EXPECT_TRUE(contains(message, "page_h_diary_edit&id=2")) << message;
  EXPECT_TRUE(contains(message, "not signed in or has expired")) << message;
  const nlohmann::json document = nlohmann::json::parse(readFileBytes(summary.document));
  ASSERT_EQ(document["entries"].size(), 1u);
  EXPECT_EQ(document["entries"][0]["subject"], "一つ目");
  EXPECT_EQ(summary.entries, 1);
}

// A password input in a page's text (the edit page's text area, a member's comment) is no sign-in
// form: the run goes on and exports it as text.
TEST_F(SignedOutRun, APasswordInputInThePagesTextIsNoSignIn) {
  const std::string form = "<form method=\"post\"><input type=\"password\" name=\"pw\"></form>";
  sns.setPage(kDiaryList, diaryListPage({"./?m=pc&amp;a=page_fh_diary_list&amp;ym=1"}));
  sns.setPage(kDiaryList + "&ym=1&page=1", monthPage({"./?m=pc&amp;a=page_h_diary_edit&amp;id=1"}));
  sns.setPage("/sns/?m=pc&a=page_h_diary_edit&id=1", editPage({.body = "見本 " + form}));
  sns.setPage("/sns/?m=pc&a=page_fh_diary&id=1", viewPage("2012年<br />5月6日<br />21:30"));
  sns.setPage("/sns/?m=pc&a=page_fh_diary&id=1&order=asc&page=1",
              commentPage({{.body = "<input type=\"password\">"}}));
  run();
  EXPECT_TRUE(completed);
  const nlohmann::json document = nlohmann::json::parse(documentText());
  EXPECT_EQ(document["entries"][0]["body"], "見本 " + form);
  EXPECT_EQ(document["entries"][0]["comments"][0]["body"], "<input type=\"password\">");
}

// A page under the SNS that is neither the diary list nor a sign-in form (a sign-in step that asks
// for the user name first, a single sign-on button) ends the run instead of passing for an
// account without a diary.
TEST_F(SignedOutRun, ADiaryListOfAnotherKindFailsAtOnceWithoutADocument) {
  const std::pair<const char*, std::string> cases[] = {
      {"user name first",
       "<html><body><form method=\"post\" action=\"./?m=pc&amp;a=do_login_step\">"
       "<input type=\"text\" name=\"username\"><button>次へ</button></form></body></html>"},
      {"single sign-on",
       "<html><body><a href=\"https://id.example.net/authorize?client=sns\">ログイン</a>"
       "</body></html>"},
  };
  for (const auto& [name, page] : cases) {
    SCOPED_TRACE(name);
    sns.setPage(kDiaryList, page);
    const std::string message = errorOf([&] { run(); });
    EXPECT_TRUE(contains(message, "is not the diary list")) << message;
    EXPECT_TRUE(contains(message, "sign in again")) << message;
    EXPECT_TRUE(outputs().empty());
    EXPECT_FALSE(completed);
  }
}

// A session that expires while a list is paged through may be answered, in place of the list's
// next page, with a sign-in step that has no password field. It shows nothing, as the page that
// ends a list does, but it is no page of the site: the run stops there as signed out instead of
// completing with the rest of the list missing. The site's own empty pages still end each list.
TEST_F(SignedOutRun, AListEndsOnlyAtAnEmptyPageOfTheSite) {
  const std::string month2 = kDiaryList + "&ym=1&page=2";
  const std::string comments2 = "/sns/?m=pc&a=page_fh_diary&id=1&order=asc&page=2";
  const std::string albumList2 = "/sns/?m=pc&a=page_fh_album_list&page=2";
  const std::string pictures2 = "/sns/?m=pc&a=page_fh_album&id=1&page=2";
  const std::string expired =
      "<html><body><p>セッションの有効期限が切れました。もう一度ログインしてください。</p>"
      "<p><a href=\"/portal/\">ログイン</a></p></body></html>";
  const auto scriptAccount = [&] {
    sns.setPage(kDiaryList, diaryListPage({"./?m=pc&amp;a=page_fh_diary_list&amp;ym=1"}));
    sns.setPage(kDiaryList + "&ym=1&page=1",
                monthPage({"./?m=pc&amp;a=page_h_diary_edit&amp;id=1"}));
    sns.setPage("/sns/?m=pc&a=page_h_diary_edit&id=1", editPage({}));
    sns.setPage("/sns/?m=pc&a=page_fh_diary&id=1", viewPage("2012年<br />5月6日<br />21:30"));
    sns.setPage("/sns/?m=pc&a=page_fh_diary&id=1&order=asc&page=1",
                commentPage({{.body = "一つ目のコメント"}}));
    sns.setPage("/sns/?m=pc&a=page_fh_album_list&page=1",
                albumListPage({"./?m=pc&amp;a=page_fh_album&amp;id=1"}));
    sns.setPage("/sns/?m=pc&a=page_fh_album&id=1",
                albumPage({.pictures = {{"./img.php?filename=p1.jpg&amp;m=pc", "写真"}}}));
    sns.setPage("/sns/img.php?filename=p1.jpg&m=pc", "picture", 200, "image/jpeg");
  };
  const std::pair<std::string, std::string> lists[] = {
      {month2, monthPage({})},
      {comments2, commentPage({})},
      {albumList2, albumListPage({})},
      {pictures2, picturePage({})},
  };
  for (const auto& [target, emptyPage] : lists) {
    const std::tuple<const char*, std::string, int> ends[] = {
        {"a sign-in step", expired, 200},
        {"the site's empty page", emptyPage, 200},
        {"the site's not-found page", kNotFoundPage, 404},
    };
    for (const auto& [name, end, status] : ends) {
      SCOPED_TRACE(target + ": " + name);
      TempDir folder;
      tune = [&](RunSettings& settings) { settings.outputFolder = folder.path(); };
      scriptAccount();
      sns.setPage(target, end, status);
      if (end != expired) {
        run();
        std::filesystem::path path;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
          if (entry.path().extension() == ".txt") path = entry.path();
        const nlohmann::json document = nlohmann::json::parse(readFileBytes(path));
        EXPECT_EQ(document["entries"][0]["comments"][0]["body"], "一つ目のコメント");
        EXPECT_EQ(document["albums"][0]["images"][0]["filename"], "p1.jpg");
        continue;
      }
      const ExportError failure = failureOf([&] { run(); });
      EXPECT_EQ(failure.kind(), FailureKind::SignedOut);
      EXPECT_PRED2(contains, failure.what(), sns.origin() + target);
      EXPECT_PRED2(contains, failure.what(), "sign in again");
      EXPECT_FALSE(completed);
    }
  }
}

TEST_F(SignedOutRun, AnAccountWithoutDiaryAndAlbumsStillCompletes) {
  scriptEmptySite();
  run();
  EXPECT_TRUE(completed);
  EXPECT_EQ(documentText(), "{\r\n  \"entries\": [],\r\n  \"albums\": []\r\n}");
}

namespace {

const std::string kMonth = "/sns/?m=pc&a=page_fh_diary_list&ym=1&page=1";
const std::string kAlbumList = "/sns/?m=pc&a=page_fh_album_list&page=1";

class RunHostile : public RunFixture {
 protected:
  ScopedTimeZone zone{"Asia/Tokyo"};

  // Entries 1..count in one month, each with one image, and one album with one picture.
  void scriptSite(int count, const std::string& body = "body") {
    sns.setPage(kDiaryList, diaryListPage({"./?m=pc&amp;a=page_fh_diary_list&amp;ym=1"}));
    std::vector<std::string> links;
    for (int id = 1; id <= count; ++id) {
      const std::string n = std::to_string(id);
      links.push_back("./?m=pc&amp;a=page_h_diary_edit&amp;id=" + n);
      sns.setPage(editTarget(id),
                  editPage({.subject = "日記 " + n,
                            .body = body,
                            .imageLinks = {"./img.php?filename=d" + n + ".jpg&amp;m=pc"}}));
      sns.setPage("/sns/?m=pc&a=page_fh_diary&id=" + n, viewPage("2012年<br />5月6日<br />21:30"));
      sns.setPage(commentTarget(id), commentPage({{.body = "comment " + n}}));
      sns.setPage("/sns/img.php?filename=d" + n + ".jpg&m=pc", "image " + n, 200, "image/jpeg");
    }
    sns.setPage(kMonth, monthPage(links));
    sns.setPage(kAlbumList, albumListPage({"./?m=pc&amp;a=page_fh_album&amp;id=1"}));
    sns.setPage("/sns/?m=pc&a=page_fh_album&id=1",
                albumPage({.pictures = {{"./img.php?filename=p1.jpg&amp;m=pc", "p"}}}));
    sns.setPage("/sns/img.php?filename=p1.jpg&m=pc", "picture", 200, "image/jpeg");
  }
  std::string runExpectingError() {
    return errorOf([this] { run(); });
  }
  // The document, which must parse as JSON.
  nlohmann::json document() const { return nlohmann::json::parse(documentText()); }
};

}  // namespace

// A server error is no page: wherever it comes, the run ends there instead of taking it for a
// page without links, comments or albums.
TEST_F(RunHostile, AServerErrorEndsTheRunWhereverItComes) {
  struct Case {
    std::string target;
    std::size_t entries;  // written before the failure
    bool albumsKey;
  };
  const Case cases[] = {
      {kMonth, 0, false},  // before the document: no file at all
      {commentTarget(2), 1, false},
      {kAlbumList, 3, false},
      {"/sns/img.php?filename=d2.jpg&m=pc", 3, false},
      {"/sns/img.php?filename=p1.jpg&m=pc", 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    TempDir folder;
    tune = [&](RunSettings& settings) { settings.outputFolder = folder.path(); };
    completed = false;
    scriptSite(3);
    sns.setPage(c.target, "<html><body>503 Service Unavailable</body></html>", 503);
    const std::string message = runExpectingError();
    EXPECT_EQ(message, "GET " + sns.origin() + c.target +
                           " failed: the server answered with status 503 (a server error)");
    EXPECT_FALSE(completed);
    std::vector<std::filesystem::path> documents;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
      if (entry.path().extension() == ".txt") documents.push_back(entry.path());
    if (c.target == kMonth) {
      EXPECT_TRUE(documents.empty());
      continue;
    }
    ASSERT_EQ(documents.size(), 1u);
    const nlohmann::json json = nlohmann::json::parse(readFileBytes(documents.front()));
    EXPECT_EQ(json["entries"].size(), c.entries);
    EXPECT_EQ(json.contains("albums"), c.albumsKey);
  }
}

// A page read in the encoding its meta element alone declares gives the entry's text; one that is
// not text in the encoding its header declares ends the run naming the page and the encoding.
TEST_F(RunHostile, PagesAreReadInTheirDeclaredEncodingOrRefused) {
  scriptSite(1);
  const std::string edit = editPage({.subject = "日記～①", .body = "本文"});
  sns.setExactPage(
      editTarget(1),
      encodedIn("EUC-JP-MS", std::string(edit).replace(edit.find("UTF-8"), 5, "EUC-JP")),
      "text/html");
  run();
  ASSERT_TRUE(completed);
  EXPECT_EQ(document()["entries"][0]["subject"], "日記～①");

  scriptSite(1);
  sns.setExactPage(commentTarget(1), "<html><body>\x93\xFA\xFF\xFF", "text/html; charset=sjis");
  EXPECT_EQ(runExpectingError(),
            "GET " + sns.origin() + commentTarget(1) +
                " failed: the page's bytes at offset 14 (FF FF) are not text in the encoding "
                "\"sjis\" (read as CP932) declared by its Content-Type header");
}

TEST_F(RunHostile, AFullDiskLeavesAWellFormedDocument) {
  SmallFileSystem disk(256 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  tune = [&](RunSettings& settings) {
    settings.outputFolder = disk.path();
    settings.limits.freeSpaceReserve = 0;
  };
  scriptSite(8, std::string(40000, 'x') + "日記");
  const std::string message = runExpectingError();
  // The document or the journal beside it, whichever the disk refused first.
  EXPECT_NE(message.find("cannot write "), std::string::npos) << message;
  EXPECT_NE(message.find(disk.path().string() + "/tavsns_"), std::string::npos) << message;
  EXPECT_NE(message.find("No space left on device"), std::string::npos) << message;
  std::filesystem::path path;
  for (const auto& entry : std::filesystem::directory_iterator(disk.path()))
    if (entry.path().extension() == ".txt") path = entry.path();
  const nlohmann::json json = nlohmann::json::parse(readFileBytes(path));
  ASSERT_TRUE(json["entries"].is_array());
  EXPECT_GE(json["entries"].size(), 2u);
  EXPECT_LT(json["entries"].size(), 8u);
  // The entry being written when the disk filled ends with its last complete value.
  const nlohmann::json& entries = json["entries"];
  for (std::size_t i = 0; i + 1 < entries.size(); ++i)
    EXPECT_TRUE(entries[i].at("body") == std::string(40000, 'x') + "日記");
  EXPECT_EQ(entries.back().at("subject"), "日記 " + std::to_string(entries.size()));
}

TEST_F(RunHostile, PagesBeyondTheLimitOrSilentServersEndTheRun) {
  using namespace std::chrono_literals;
  tune = [](RunSettings& settings) {
    settings.limits.maxPageBytes = 1 << 20;
    settings.limits.waitLimit = 1s;
  };
  scriptSite(1);
  sns.setEndless(kMonth, std::string(65536, 'a'));
  EXPECT_EQ(runExpectingError(),
            "GET " + sns.origin() + kMonth + " failed: the page is larger than its limit of 1 MiB");

  scriptSite(1);
  sns.setHandler(commentTarget(1), [](const httplib::Request&, httplib::Response& response) {
    std::this_thread::sleep_for(3s);
    response.set_content("late", "text/html");
  });
  EXPECT_EQ(runExpectingError(),
            "GET " + sns.origin() + commentTarget(1) + " failed: no data from the server for 1 s");
}

// A page or an image that keeps coming too slowly ends the run as timed out, and so does a page
// over its own time limit; an image has a limit of its own, far beyond a page's.
TEST_F(RunHostile, StuckTransfersEndTheRunAsTimedOut) {
  using namespace std::chrono_literals;
  const std::string image = "/sns/img.php?filename=d1.jpg&m=pc";
  struct Case {
    std::string target;
    std::string piece;  // sent every 20 ms, 60 times
    std::string cause;  // "" when the run completes
    std::chrono::milliseconds maxPageTime = 60s;
  };
  const Case cases[] = {
      {kMonth, "", "the transfer is slower than 100 bytes/s: "},
      {image, "", "the transfer is slower than 100 bytes/s: "},
      {commentTarget(1), std::string(64, ' '), "the page took longer than its limit of 1 s", 1s},
      {image, std::string(64, 'i'), "", 1s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target + " " + std::to_string(c.piece.size()));
    tune = [&c](RunSettings& settings) {
      settings.limits.minRate = 100;
      settings.limits.rateWindow = 1s;
      settings.limits.maxPageTime = c.maxPageTime;
    };
    scriptSite(1);
    if (c.piece.empty())
      sns.setDrip(c.target, "t", 50ms, 0);
    else
      sns.setDrip(c.target, c.piece, 20ms, 60);
    completed = false;
    try {
      run();
      EXPECT_EQ(c.cause, "");
      EXPECT_TRUE(completed);
    } catch (const ExportError& error) {
      EXPECT_EQ(std::string(error.what())
                    .rfind("GET " + sns.origin() + c.target + " failed: " + c.cause, 0),
                0u)
          << error.what();
      EXPECT_NE(c.cause, "");
      EXPECT_EQ(error.kind(), FailureKind::Timeout);
    }
  }
}

TEST_F(RunHostile, EveryRequestCarriesTheUserAgentGiven) {
  tune = [](RunSettings& settings) { settings.userAgent = "mirebay-exporter/9 (test)"; };
  scriptSite(1);
  run();
  ASSERT_FALSE(sns.requests().empty());
  for (const auto& request : sns.requests())
    EXPECT_EQ(request.userAgent, "mirebay-exporter/9 (test)");
}

// Links are requested as a browser would send them, and their text reaches an error line with
// its control characters escaped.
TEST_F(RunHostile, LinksWithSpacesAndControlCharacters) {
  scriptSite(1);
  sns.setPage(kMonth, monthPage({"./?m=pc&amp;a=page_h_diary_edit&amp;id=1 x"}));
  sns.setPage("/sns/?m=pc&a=page_h_diary_edit&id=1%20x",
              editPage({.imageLinks = {"./img.php?filename=a b.jpg&amp;m=pc"}}));
  sns.setPage("/sns/?m=pc&a=page_fh_diary&id=1%20x", viewPage("2012年<br />5月6日<br />21:30"));
  sns.setPage("/sns/img.php?filename=a%20b.jpg&m=pc", "spaced", 200, "image/jpeg");
  run();
  EXPECT_TRUE(completed);
  EXPECT_EQ(document()["entries"][0]["images"][0], "a b.jpg");
  EXPECT_EQ(readFileBytes(imageFolder() / "a b.jpg"), "spaced");

  // A comment's photo link may span lines: as in a browser, its line breaks are no part of it.
  sns.setPage(kMonth, monthPage({"./?m=pc&amp;a=page_h_diary_edit&amp;id=1"}));
  sns.setPage(
      commentTarget(1),
      commentPage(
          {{.photoLinks = {"./img.php?filename=\x1B[2J\r\nerror: forged/x.jpg&amp;m=pc"}}}));
  const std::string message = runExpectingError();
  EXPECT_NE(message.find("filename=\\x1B[2Jerror: forged/x.jpg&m=pc"), std::string::npos)
      << message;
  for (unsigned char c : message) EXPECT_GE(c, 0x20);
}

namespace {

using Plant = std::function<void(const std::filesystem::path&)>;

// What may stand under an output name: a link to a file outside, a FIFO, a folder.
std::vector<std::pair<std::string, Plant>> thingsInTheWay(const std::filesystem::path& outside) {
  return {
      {"a symbolic link",
       [outside](const auto& path) { std::filesystem::create_symlink(outside, path); }},
      {"a FIFO", [](const auto& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
      {"a folder", [](const auto& path) { std::filesystem::create_directory(path); }},
  };
}

std::vector<std::filesystem::path> filesEndingIn(const std::filesystem::path& folder,
                                                 const std::string& extension) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == extension && entry.is_regular_file())
      found.push_back(entry.path());
  return found;
}

}  // namespace

// A document name that is taken, by an earlier run's document (a run started in the same
// second) or by anything else, is passed over: the run writes under the next free second and
// follows, waits for or replaces nothing.
TEST_F(RunHostile, ATakenDocumentNameIsPassedOverForTheNextSecond) {
  const std::filesystem::path outside = output.path() / "outside.txt";
  writeFileBytes(outside, "not ours");
  auto plants = thingsInTheWay(outside);
  plants.insert(plants.begin(), {"a document", [](const auto& path) {
                                   writeFileBytes(path, "an earlier run's document");
                                 }});
  const std::vector<std::string> stamps = stampsAroundNow();
  std::vector<std::filesystem::path> planted;
  for (std::size_t i = 0; i < 5; ++i) {
    planted.push_back(output.path() / ("tavsns_" + stamps[1 + i] + ".txt"));
    plants[i % plants.size()].second(planted.back());
  }
  scriptSite(1);
  run();
  EXPECT_TRUE(completed);
  const std::vector<std::filesystem::path> documents = filesEndingIn(output.path(), ".txt");
  std::filesystem::path ours;
  for (const auto& document : documents)
    if (std::find(planted.begin(), planted.end(), document) == planted.end() && document != outside)
      ours = document;
  ASSERT_FALSE(ours.empty());
  EXPECT_GT(ours.filename().string(), planted.back().filename().string());
  EXPECT_EQ(nlohmann::json::parse(readFileBytes(ours))["entries"].size(), 1u);
  EXPECT_EQ(readFileBytes(planted[0]), "an earlier run's document");
  EXPECT_TRUE(std::filesystem::is_symlink(planted[1]));
  EXPECT_TRUE(std::filesystem::is_fifo(planted[2]));
  EXPECT_TRUE(std::filesystem::is_directory(planted[3]));
  EXPECT_EQ(readFileBytes(outside), "not ours");
}

// Only a regular file is written under the journal's name: a link is not followed, a FIFO does
// not hold the run, and the run that cannot keep a journal leaves no document either.
TEST_F(RunHostile, AnythingButAFileUnderTheJournalNameEndsTheRunWithoutADocument) {
  const std::filesystem::path outside = output.path() / "outside.txt";
  writeFileBytes(outside, "not ours");
  for (const auto& [what, plant] : thingsInTheWay(outside)) {
    SCOPED_TRACE(what);
    TempDir folder;
    for (const std::string& stamp : stampsAroundNow())
      plant(folder.path() / ("tavsns_" + stamp + ".journal"));
    tune = [&](RunSettings& settings) { settings.outputFolder = folder.path(); };
    scriptSite(1);
    const std::string message = runExpectingError();
    EXPECT_TRUE(contains(message, ".journal: " + what + " is in the way")) << message;
    EXPECT_TRUE(filesEndingIn(folder.path(), ".txt").empty());
  }
  EXPECT_EQ(readFileBytes(outside), "not ours");
}

// A disk full before the run begins: no empty document or journal is left, and the message
// says why.
TEST_F(RunHostile, ADiskAlreadyFullLeavesNothingAndSaysSo) {
  SmallFileSystem disk(64 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  disk.fill();
  tune = [&](RunSettings& settings) {
    settings.outputFolder = disk.path();
    settings.limits.freeSpaceReserve = 0;
  };
  scriptSite(1);
  try {
    run();
    ADD_FAILURE() << "the run completed";
  } catch (const ExportError& error) {
    EXPECT_EQ(error.kind(), FailureKind::File);
    EXPECT_TRUE(contains(error.what(), "No space left on device")) << error.what();
  }
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(disk.path()))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"filler"});
}

// The order a database keeps: the journal whole under its name before the document exists, and
// the names of both and of the image folder on disk before anything is recorded; each image on
// disk before the journal records it, the document on disk before the folders naming it and the
// images, and all of them before the journal goes.
TEST_F(RunHostile, WhatIsRecordedOrReportedCompleteIsOnDiskFirst) {
  scriptSite(1);
  std::vector<std::string> calls;
  watchFileCalls([&](std::string_view call, const std::filesystem::path& path, auto) {
    if (call == "write") return;
    std::string name = path.filename().string();
    if (name.starts_with(".mirebay-")) name = "staged";
    if (path.extension() == ".journal") name = name.starts_with(".") ? "staged journal" : "journal";
    if (path.extension() == ".txt") name = "document";
    if (path == output.path()) name = "output folder";
    if (path.parent_path() == output.path() && path.extension().empty()) name = "image folder";
    calls.push_back(std::string(call) + " " + name);
  });
  run();
  watchFileCalls({});
  EXPECT_TRUE(completed);
  EXPECT_EQ(calls, (std::vector<std::string>{// the run's start
                                             "create staged journal", "sync staged journal",
                                             "link journal",          "unlink staged journal",
                                             "create document",       "create image folder",
                                             "sync output folder",
                                             "sync journal",  // entry 1
                                             "create staged",         "sync staged",
                                             "rename d1.jpg",         "sync journal",
                                             "sync journal",  // album 1
                                             "sync document",         "create staged",
                                             "sync staged",           "rename p1.jpg",
                                             "sync journal",          "sync image folder",
                                             "sync output folder",    "sync journal",
                                             "unlink journal"}));  // closed, then removed
}

// The pause runs from the end of the answer before: the run's own work after an answer (here a
// status callback that takes 200 ms) happens within the pause, and the site never sees less than
// the pause between the end of one answer and the next request.
TEST_F(RunFixture, ThePauseRunsFromTheEndOfTheAnswerAndHoldsTheRunsOwnWork) {
  pause = std::chrono::milliseconds(300);
  const auto page = [this](const std::string& query, const std::string& body) {
    sns.setTimedPage("/sns/?m=pc&a=" + query, body);
  };
  page("page_fh_diary_list", diaryListPage({"./?m=pc&amp;a=page_fh_diary_list&amp;ym=1"}));
  page("page_fh_diary_list&ym=1&page=1", monthPage({"./?m=pc&amp;a=page_h_diary_edit&amp;id=1",
                                                    "./?m=pc&amp;a=page_h_diary_edit&amp;id=2"}));
  page("page_fh_diary_list&ym=1&page=2", monthPage({}));
  for (const char* id : {"1", "2"}) {
    page("page_h_diary_edit&id=" + std::string(id), editPage({.subject = "日記"}));
    page("page_fh_diary&id=" + std::string(id), viewPage("2012年<br />5月6日<br />21:30"));
    page("page_fh_diary&id=" + std::string(id) + "&order=asc&page=1", commentPage({}));
  }
  page("page_fh_album_list&page=1", albumListPage({}));

  // An observer that takes its time with each new request counted.
  class SlowObserver final : public RunObserver {
   public:
    void statusChanged(const RunStatus& status) override {
      if (status.requests == m_requestsSeen) return;
      m_requestsSeen = status.requests;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }

   private:
    int m_requestsSeen = 0;
  } slow;
  runExport(settings(), {"PHPSESSID=s1"}, &slow);

  const std::vector<FakeSns::Request> requests = sns.requests();
  ASSERT_EQ(requests.size(), 10u);
  std::chrono::duration<double, std::milli> overhead{};
  for (std::size_t i = 1; i < requests.size(); ++i) {
    ASSERT_TRUE(requests[i - 1].answered) << requests[i - 1].target;
    const auto gap = requests[i].time - *requests[i - 1].answered;
    EXPECT_GE(gap, pause) << requests[i].target;
    overhead += gap - pause;
  }
  // Beyond the pause the gaps hold only the time a request takes to reach the site; reported,
  // as a loaded machine may stretch it.
  RecordProperty("overhead_ms_per_request",
                 std::to_string(overhead.count() / double(requests.size() - 1)));
}
