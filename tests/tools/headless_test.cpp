// The headless runner against a whole fake site, with the real 500 ms pacing.
#include <fcntl.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include "document/journal_records.h"
#include "io/output_folder.h"
#include "model/links.h"
#include "run_fixture.h"
#include "site_targets.h"
#include "test_text.h"
#include "text/utf8.h"

using namespace mirebay;
using namespace mirebay::test;

namespace {

struct Result {
  int exitStatus;
  std::string errors;
  std::string output;
};

// Runs a copy of the runner placed in folder, so its outputs land there. arguments and the
// shell's part before the program (environment) are taken as they are.
Result runHeadless(const std::filesystem::path& folder, const std::string& baseUrl,
                   const std::string& cookieString, const std::string& arguments = {},
                   const std::string& environment = {}) {
  const std::filesystem::path runner = folder / "mirebay-headless";
  // The runner built with pauses and waits that the environment may shorten, when it does.
  const char* program = contains(environment, "MIREBAY_TEST_") ? MIREBAY_HEADLESS_TEST_PAUSE_PATH
                                                               : MIREBAY_HEADLESS_PATH;
  std::filesystem::copy_file(program, runner, std::filesystem::copy_options::overwrite_existing);
  writeFileBytes(folder / "cookies.txt", cookieString);
  const std::string site = baseUrl.empty() ? "" : "MIREBAY_SNS_BASE_URL='" + baseUrl + "' ";
  const std::string command = "cd '" + folder.string() + "' && TZ=Asia/Tokyo " + site +
                              environment + " ./mirebay-headless " + arguments +
                              " < cookies.txt 2> errors.txt > output.txt";
  const int status = std::system(command.c_str());
  return {WEXITSTATUS(status), readFileBytes(folder / "errors.txt"),
          readFileBytes(folder / "output.txt")};
}

// Every run reads its settings file from a folder of the test's own, never the developer's.
class HeadlessRun : public RunFixture {
 protected:
  TempDir config;

  void SetUp() override { setenv("XDG_CONFIG_HOME", config.path().c_str(), 1); }
  void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }

  // The settings file as the window's settings dialog writes it.
  void storeSettings(const std::string& baseUrl, const std::filesystem::path& outputFolder) {
    std::filesystem::create_directories(config.path() / "mirebay-exporter");
    writeFileBytes(
        config.path() / "mirebay-exporter" / "mirebay-exporter.ini",
        "[output]\nfolder=" + outputFolder.string() + "\n\n[site]\nsnsBaseUrl=" + baseUrl + "\n");
  }

  void scriptSite() {
    sns.setPage("/sns/?m=pc&a=page_fh_diary_list",
                diaryListPage({"./?m=pc&amp;a=page_fh_diary_list&amp;ym=201205"}));
    sns.setPage("/sns/?m=pc&a=page_fh_diary_list&ym=201205&page=1",
                monthPage({"./?m=pc&amp;a=page_h_diary_edit&amp;id=1"}));
    sns.setPage("/sns/?m=pc&a=page_fh_diary_list&ym=201205&page=2",
                monthPage({"./?m=pc&amp;a=page_h_diary_edit&amp;id=2"}));
    sns.setPage("/sns/?m=pc&a=page_h_diary_edit&id=1",
                editPage({.subject = "春の散歩",
                          .body = "湖まで歩いた。\r\n\"晴れ\"",
                          .imageLinks = {"./img.php?filename=photo1.jpg&amp;m=pc"},
                          .category = "おでかけ",
                          .flag = "friend"}));
    sns.setPage("/sns/?m=pc&a=page_fh_diary&id=1", viewPage("2012年<br />5月6日<br />21:30"));
    sns.setPage("/sns/?m=pc&a=page_fh_diary&id=1&order=asc&page=1",
                commentPage({{.name = "member_b",
                              .body = "いいね",
                              .photoLinks = {"./img.php?filename=c1.jpg&amp;m=pc"}}}));
    sns.setPage("/sns/?m=pc&a=page_h_diary_edit&id=2",
                editPage({.subject = "二つ目", .body = "", .flag = "private"}));
    sns.setPage("/sns/?m=pc&a=page_fh_diary&id=2", viewPage("2012年<br />12月24日<br />7:00"));
    sns.setPage("/sns/?m=pc&a=page_fh_album_list&page=1",
                albumListPage({"./?m=pc&amp;a=page_fh_album&amp;id=1"}));
    sns.setPage(
        "/sns/?m=pc&a=page_fh_album&id=1",
        albumPage({.title = "湖",
                   .coverSource = "./img.php?filename=cover1.jpg&amp;w=180&amp;h=180&amp;m=pc",
                   .pictures = {
                       {"./img.php?filename=pic1.jpg&amp;w=120&amp;h=90&amp;m=pc", "夕方の光"}}}));
    sns.setPage("/sns/?m=pc&a=page_fh_album&id=1&page=2",
                picturePage({{"./img.php?filename=pic2.jpg&amp;m=pc", "二枚目"}}));
    for (const char* name : {"photo1.jpg", "c1.jpg", "cover1.jpg", "pic1.jpg", "pic2.jpg"})
      sns.setPage("/sns/img.php?filename=" + std::string(name) + "&m=pc",
                  std::string("\xFF\xD8 image ") + name, 200, "image/jpeg");
  }
};

const char* const kExpectedDocument =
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
  scriptSite();
  const Result result =
      runHeadless(output.path(), base(), "x=1; authchallenge=A; PHPSESSID=P; snsip=S; y=2");
  ASSERT_EQ(result.exitStatus, 0) << result.errors;
  EXPECT_EQ(result.errors.find("error"), std::string::npos);
  EXPECT_EQ(result.errors.rfind("progress 0/500\n", 0), 0u) << result.errors;
  EXPECT_NE(result.errors.find("progress 500/500\n"), std::string::npos) << result.errors;
  // Beside them, a status line as each item is done.
  for (const char* status : {"\nstatus diary entries 2/2, ", "\nstatus diary images 2/2, ",
                             "\nstatus album images 2/3, ", "0s left\n"})
    EXPECT_NE(result.errors.find(status), std::string::npos) << status << '\n' << result.errors;

  EXPECT_EQ(documentText(), kExpectedDocument);
  EXPECT_EQ(
      result.output,
      "document: " + documentPath().string() + "\nimages: " + imageFolder().string() +
          "\nexported: 2 entries, 1 comments, 1 albums, 2 pictures, "
          "5 images stored\narchive: " +
          (output.path() / (documentPath().stem().string() + "_archive") / "index.html").string() +
          "\n");
  for (const char* name : {"photo1.jpg", "c1.jpg", "cover1.jpg", "pic1.jpg", "pic2.jpg"})
    EXPECT_EQ(readFileBytes(imageFolder() / name), std::string("\xFF\xD8 image ") + name);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(imageFolder()),
                          std::filesystem::directory_iterator()),
            5);

  // Every request carries the session cookies; each waits 500 ms after the one before.
  const auto requests = sns.requests();
  ASSERT_EQ(requests.size(), 21u);
  for (std::size_t i = 0; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i].cookie, "authchallenge=A; PHPSESSID=P; snsip=S") << requests[i].target;
    EXPECT_EQ(requests[i].userAgent, "mirebay-headless/1.0.0") << requests[i].target;
    if (i > 0) {
      EXPECT_GE(requests[i].time - requests[i - 1].time, std::chrono::milliseconds(500))
          << requests[i].target;
    }
  }
}

// A site in Shift_JIS, as its header and meta elements declare: the same document as in UTF-8.
TEST_F(HeadlessRun, ASiteInShiftJisGivesTheSameDocument) {
  sns.sendPagesIn("Shift_JIS");
  scriptSite();
  const Result result = runHeadless(output.path(), base(), "PHPSESSID=P");
  ASSERT_EQ(result.exitStatus, 0) << result.errors;
  EXPECT_EQ(documentText(), kExpectedDocument);
}

TEST_F(HeadlessRun, AFailedRunExitsWithAnErrorLine) {
  // The diary list page is answered, the month page is cut off.
  sns.setPage("/sns/?m=pc&a=page_fh_diary_list",
              diaryListPage({"./?m=pc&amp;a=page_fh_diary_list&amp;ym=1"}));
  sns.setDropped("/sns/?m=pc&a=page_fh_diary_list&ym=1&page=1", "<html>", 100);
  const Result failed = runHeadless(output.path(), base(), "PHPSESSID=very-secret", "--no-retry");
  EXPECT_EQ(failed.exitStatus, 1);
  EXPECT_NE(failed.errors.find("\nerror: GET " + base() + "?m=pc&a=page_fh_diary_list&ym=1&page=1"),
            std::string::npos)
      << failed.errors;
  EXPECT_EQ(failed.errors.find("very-secret"), std::string::npos);

  const Result malformed = runHeadless(output.path(), sns.origin() + "/", "");
  EXPECT_EQ(malformed.exitStatus, 1);
  EXPECT_EQ(malformed.errors.rfind("error: MIREBAY_SNS_BASE_URL", 0), 0u) << malformed.errors;
  EXPECT_EQ(sns.requests().size(), 2u);
}

// The command line follows the conventions: help and version answer without reading standard
// input or touching the site; a usage error exits 2 with one line naming it and --help; a bad
// folder exits 1 at once, naming the folder; a complete export is not resumed.
TEST_F(HeadlessRun, CommandLine) {
  writeFileBytes(output.path() / "tavsns_20240101_120000.txt", "{}");
  const std::filesystem::path readOnly = output.path() / "read-only";
  std::filesystem::create_directory(readOnly);
  ::system(("mount --bind -o ro '" + readOnly.string() + "' '" + readOnly.string() +
            "' 2>/dev/null || chmod 555 '" + readOnly.string() + "'")
               .c_str());
  struct Case {
    std::string arguments;
    int status;
    std::string output;                          // expected start of standard output
    std::string errors;                          // expected part of standard error
    std::string absent = "to go on from there";  // not in standard error
  } cases[] = {
      {"--help", 0, "Usage: mirebay-headless", ""},
      {"-h", 0, "Usage: mirebay-headless", ""},
      {"--version", 0, "mirebay-headless 1.0.0\n", ""},
      {"--frobnicate", 2, "",
       "mirebay-headless: unknown option --frobnicate\n"
       "Try 'mirebay-headless --help' for more information.\n",
       "Usage:"},
      {"stray", 2, "", "mirebay-headless: unexpected argument \"stray\""},
      {"--output-dir", 2, "", "mirebay-headless: option --output-dir needs a value"},
      {"--output-dir missing", 1, "", "error: output folder missing does not exist"},
      {"--output-dir=read-only", 1, "", "error: cannot write to the output folder read-only"},
      {"--archive missing.txt", 1, "", "error: "},
      {"--archive", 2, "", "mirebay-headless: option --archive needs a value"},
      {"--resume", 2, "", "mirebay-headless: option --resume needs a value"},
      {"--resume=", 2, "", "mirebay-headless: option --resume needs an export document"},
      {"--archive a.txt --resume b.txt", 2, "",
       "mirebay-headless: options --archive and --resume cannot be combined"},
      {"--output-dir . --archive a.txt", 2, "",
       "mirebay-headless: options --archive and --output-dir cannot be combined"},
      {"--resume tavsns_20240101_120000.txt", 1, "",
       "tavsns_20240101_120000.txt is a complete export (no journal beside it): nothing is left "
       "to resume"},
      {"--resume tavsns_1.txt", 1, "",
       "error: cannot resume from tavsns_1.txt: its journal tavsns_1.journal is missing"},
      {"--resume notes.txt", 1, "", "error: cannot resume from notes.txt: not an export document"},
  };
  // Root writes through a mode of 555: where no read-only mount can be made, that case is moot.
  const bool readOnlyHolds = !isWritableFolder(readOnly);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    if (!readOnlyHolds && c.arguments.find("read-only") != std::string::npos) continue;
    const Result result = runHeadless(output.path(), base(), "PHPSESSID=s", c.arguments);
    EXPECT_EQ(result.exitStatus, c.status);
    EXPECT_EQ(result.output.rfind(c.output, 0), 0u) << result.output;
    EXPECT_NE(result.errors.find(c.errors), std::string::npos) << result.errors;
    EXPECT_EQ(result.errors.find(c.absent), std::string::npos) << result.errors;
  }
  ::system(("umount '" + readOnly.string() + "' 2>/dev/null").c_str());
  EXPECT_TRUE(sns.requests().empty());
}

// SIGTERM in the middle of the run: the transfer and the pause are cut short, the document is
// closed well-formed, no partial image stays, and the exit status says which signal.
TEST_F(HeadlessRun, SigtermStopsCleanlyWithStatus143) {
  scriptSite();
  const std::filesystem::path runner = output.path() / "mirebay-headless";
  std::filesystem::copy_file(MIREBAY_HEADLESS_PATH, runner);
  writeFileBytes(output.path() / "cookies.txt", "PHPSESSID=P");
  writeFileBytes(output.path() / "stop.sh",
                 "MIREBAY_SNS_BASE_URL='" + base() +
                     "' ./mirebay-headless < cookies.txt 2> errors.txt &\n"
                     "sleep 3.2\nkill -TERM $!\nwait $!\n");
  const int status = std::system(("cd '" + output.path().string() + "' && bash stop.sh").c_str());
  EXPECT_EQ(WEXITSTATUS(status), 143);
  const std::string errors = readFileBytes(output.path() / "errors.txt");
  EXPECT_NE(errors.find("\nerror: the export was stopped"), std::string::npos) << errors;
  // Only what is on disk is named as kept: the image folder may not be there yet.
  EXPECT_NE(errors.find("kept " + documentPath().string()), std::string::npos) << errors;
  EXPECT_EQ(errors.find(" and " + imageFolder().string() + " (") != std::string::npos,
            std::filesystem::exists(imageFolder()))
      << errors;
  const std::string document = documentText();
  EXPECT_EQ(document.rfind("{\r\n  \"entries\": [", 0), 0u) << document;
  EXPECT_EQ(document.back(), '}') << document;
  EXPECT_LT(sns.requests().size(), 21u);
  EXPECT_EQ(stagedLeftovers(output.path()), std::vector<std::filesystem::path>{});
}

// The one test in real time of the 60-second rule with the program's own settings: a page that
// stops arriving for 61 s ends the run after a minute of silence, not before.
TEST_F(HeadlessRun, GivesUpOnAPageSilentForAMinute) {
  sns.setPage("/sns/?m=pc&a=page_fh_diary_list",
              diaryListPage({"./?m=pc&amp;a=page_fh_diary_list&amp;ym=1"}));
  // Silent for 61 s after its first byte, or until the runner has ended, so that the server's
  // thread does not hold the test a minute longer.
  auto runnerEnded = std::make_shared<std::atomic<bool>>(false);
  sns.setHandler(
      "/sns/?m=pc&a=page_fh_diary_list&ym=1&page=1",
      [runnerEnded](const httplib::Request&, httplib::Response& response) {
        // Of a type the fake server sends as it comes, uncompressed.
        response.set_chunked_content_provider(
            "application/octet-stream", [runnerEnded](std::size_t offset, httplib::DataSink& sink) {
              if (offset > 0) {
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(61);
                while (!*runnerEnded && std::chrono::steady_clock::now() < until)
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
                if (*runnerEnded) return false;
              }
              return sink.write("<", 1);
            });
      });
  const auto start = std::chrono::steady_clock::now();
  const Result result = runHeadless(output.path(), base(), "PHPSESSID=P", "--no-retry");
  *runnerEnded = true;
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.errors.find("\nerror: GET " + base() +
                               "?m=pc&a=page_fh_diary_list&ym=1&page=1 failed: no data from the "
                               "server for 60 s"),
            std::string::npos)
      << result.errors;
}

// SIGTERM while an entry is being read, then --resume with the document's name: the resumed run
// writes the whole document, stores every image, and reads again only what the journal lacks.
TEST_F(HeadlessRun, ARunStoppedBySigtermIsResumed) {
  scriptSite();
  const std::filesystem::path folder = output.path();
  const std::string secondView = "/sns/?m=pc&a=page_fh_diary&id=2";
  sns.setHandler(secondView, [folder](const httplib::Request&, httplib::Response& response) {
    ::kill(std::stoi(readFileBytes(folder / "runner.pid")), SIGTERM);
    response.set_content(viewPage("2012年<br />12月24日<br />7:00"), "text/html");
  });
  std::filesystem::copy_file(MIREBAY_HEADLESS_PATH, folder / "mirebay-headless");
  writeFileBytes(folder / "cookies.txt", "PHPSESSID=P; snsip=S; authchallenge=A");
  writeFileBytes(folder / "stop.sh", "TZ=Asia/Tokyo MIREBAY_SNS_BASE_URL='" + base() +
                                         "' ./mirebay-headless < cookies.txt 2> errors.txt &\n"
                                         "echo $! > runner.pid\nwait $!\n");
  const int stopped = std::system(("cd '" + folder.string() + "' && bash stop.sh").c_str());
  ASSERT_EQ(WEXITSTATUS(stopped), 143);
  const std::string document = documentPath().filename().string();
  EXPECT_TRUE(contains(readFileBytes(folder / "errors.txt"),
                       "mirebay-headless: to go on from there: MIREBAY_SNS_BASE_URL=" + base() +
                           " " + (folder / "mirebay-headless").string() + " --resume " +
                           documentPath().string() + " --output-dir " + folder.string() + " < " +
                           (folder / "cookies.txt").string() + "\n"))
      << readFileBytes(folder / "errors.txt");
  const std::filesystem::path earlierImages = imageFolder();
  const std::vector<std::string> cutRequests = sns.requestTargets();
  EXPECT_EQ(cutRequests.back(), secondView);

  // A resumed run that fails before its own document names the earlier one to go on from.
  sns.setPage("/sns/?m=pc&a=page_fh_diary_list", "", 503);
  const Result failed = runHeadless(folder, base(), "PHPSESSID=P; snsip=S; authchallenge=A",
                                    "--no-retry --resume " + document);
  EXPECT_EQ(failed.exitStatus, 1);
  EXPECT_TRUE(contains(failed.errors, " --resume " + (folder / document).string() +
                                          " --output-dir " + folder.string() + " < "))
      << failed.errors;

  sns.clearRequests();
  scriptSite();
  const Result resumed =
      runHeadless(folder, base(), "PHPSESSID=P; snsip=S; authchallenge=A", "--resume " + document);
  ASSERT_EQ(resumed.exitStatus, 0) << resumed.errors;
  // What was reused, read when, and where today's changes to it are.
  const std::string stamp = document.substr(7, 15);
  const std::string readAt = stamp.substr(0, 4) + "-" + stamp.substr(4, 2) + "-" +
                             stamp.substr(6, 2) + " " + stamp.substr(9, 2) + ":" +
                             stamp.substr(11, 2) + ":" + stamp.substr(13, 2);
  EXPECT_TRUE(contains(resumed.output,
                       "\nreused 1 of 2 entries, 0 of 1 albums, 0 of 5 images\n"
                       "the reused entries and albums are as the run of " +
                           readAt +
                           " read them; changes made to them on the site since then are only "
                           "in a fresh export\n"))
      << resumed.output;

  // The new document beside the earlier one, which is removed with its journal and images.
  auto printed = [&](const std::string& label) {
    const std::size_t start = resumed.output.find(label) + label.size();
    return std::filesystem::path(
        resumed.output.substr(start, resumed.output.find('\n', start) - start));
  };
  const std::filesystem::path resumedDocument = printed("document: ");
  EXPECT_EQ(resumedDocument.parent_path(), folder);
  EXPECT_NE(resumedDocument.filename(), document);
  EXPECT_EQ(readFileBytes(resumedDocument), kExpectedDocument);
  EXPECT_TRUE(
      contains(resumed.output, "\nremoved the unfinished export it completes: " + document + "\n"))
      << resumed.output;
  EXPECT_FALSE(std::filesystem::exists(folder / document));
  EXPECT_FALSE(std::filesystem::exists(
      std::filesystem::path(folder / document).replace_extension(".journal")));
  EXPECT_FALSE(std::filesystem::exists(earlierImages));
  EXPECT_FALSE(std::filesystem::exists(
      std::filesystem::path(resumedDocument).replace_extension(".journal")));
  for (const char* name : {"photo1.jpg", "c1.jpg", "cover1.jpg", "pic1.jpg", "pic2.jpg"})
    EXPECT_EQ(readFileBytes(printed("images: ") / name), std::string("\xFF\xD8 image ") + name);

  // The first entry's four pages are not read again; the rest is, in a fresh run's order.
  const std::string diary = "/sns/?m=pc&a=page_fh_diary";
  const std::string album = "/sns/?m=pc&a=page_fh_album";
  const std::string image = "/sns/img.php?filename=";
  EXPECT_EQ(sns.requestTargets(),
            (std::vector<std::string>{
                diary + "_list", diary + "_list&ym=201205&page=1", diary + "_list&ym=201205&page=2",
                diary + "_list&ym=201205&page=3", "/sns/?m=pc&a=page_h_diary_edit&id=2",
                diary + "&id=2", diary + "&id=2&order=asc&page=1", image + "photo1.jpg&m=pc",
                image + "c1.jpg&m=pc", album + "_list&page=1", album + "_list&page=2",
                album + "&id=1", album + "&id=1&page=2", album + "&id=1&page=3",
                image + "cover1.jpg&m=pc", image + "pic1.jpg&m=pc", image + "pic2.jpg&m=pc"}));
}

// Where the site and the output folder come from: the command line over the environment over
// the settings file; with the site set nowhere the runner says where to set it before reading
// anything.
TEST_F(HeadlessRun, SettingsComeFromTheFileUnlessTheEnvironmentOrTheCommandLineSayOtherwise) {
  const Result unset = runHeadless(output.path(), "", "PHPSESSID=P");
  EXPECT_EQ(unset.exitStatus, 1);
  EXPECT_EQ(unset.errors,
            "error: no SNS site is set: enter its base URL in the window's settings (the 設定… "
            "button of mirebay-exporter), or set MIREBAY_SNS_BASE_URL\n");

  scriptEmptySite();
  const std::filesystem::path stored = output.path() / "stored";
  const std::filesystem::path fromEnvironment = output.path() / "environment";
  const std::filesystem::path fromOption = output.path() / "option";
  for (const auto& folder : {stored, fromEnvironment, fromOption})
    std::filesystem::create_directory(folder);
  storeSettings(base(), stored);
  auto documentsIn = [](const std::filesystem::path& folder) {
    int documents = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      documents += entry.path().extension() == ".txt";
    return documents;
  };

  const Result fromFile = runHeadless(output.path(), "", "PHPSESSID=P");
  ASSERT_EQ(fromFile.exitStatus, 0) << fromFile.errors;
  EXPECT_EQ(documentsIn(stored), 1);

  // A site in the environment wins over the stored one (a port nothing listens on would fail).
  storeSettings("http://127.0.0.1:9/sns/", stored);
  const Result environmentWins =
      runHeadless(output.path(), base(), "PHPSESSID=P", "",
                  "MIREBAY_OUTPUT_DIR='" + fromEnvironment.string() + "'");
  ASSERT_EQ(environmentWins.exitStatus, 0) << environmentWins.errors;
  EXPECT_EQ(documentsIn(fromEnvironment), 1);

  const Result optionWins = runHeadless(output.path(), base(), "PHPSESSID=P", "--output-dir option",
                                        "MIREBAY_OUTPUT_DIR='" + fromEnvironment.string() + "'");
  ASSERT_EQ(optionWins.exitStatus, 0) << optionWins.errors;
  EXPECT_EQ(documentsIn(fromOption), 1);
  EXPECT_EQ(documentsIn(fromEnvironment), 1);
  EXPECT_EQ(documentsIn(stored), 1);
}

namespace {

const std::string kSecondView = "/sns/?m=pc&a=page_fh_diary&id=2";

int requestsOf(const FakeSns& sns, const std::string& target) {
  const std::vector<std::string> targets = sns.requestTargets();
  return static_cast<int>(std::count(targets.begin(), targets.end(), target));
}

// Answers target with 503 the first times times, then with page; the 503 with a Retry-After when
// one is given.
void failFirst(FakeSns& sns, const std::string& target, int times, const std::string& page,
               const std::string& retryAfter = {}) {
  auto left = std::make_shared<int>(times);
  sns.setHandler(target, [=](const httplib::Request&, httplib::Response& response) {
    if ((*left)-- > 0) {
      response.status = 503;
      if (!retryAfter.empty()) response.set_header("Retry-After", retryAfter);
      response.set_content("busy", "text/plain");
    } else {
      response.set_content(page, "text/html; charset=UTF-8");
    }
  });
}

const std::string kShortWaits = "MIREBAY_TEST_RETRY_WAIT_SECONDS=1";
// The runner built for the tests, with a pause of a millisecond.
const std::string kShortPause = "MIREBAY_TEST_PAUSE_MS=1";

}  // namespace

// A server error in the middle of the run: after the wait, counted down on standard error, the
// run goes on from the document it left, reading again only what its journal lacks, and the
// complete export is the only one left in the folder.
TEST_F(HeadlessRun, APassingFailureIsResumedByItself) {
  scriptSite();
  failFirst(sns, kSecondView, 1, viewPage("2012年<br />12月24日<br />7:00"));
  const Result result = runHeadless(output.path(), base(), "PHPSESSID=P", "", kShortWaits);
  ASSERT_EQ(result.exitStatus, 0) << result.errors;
  EXPECT_TRUE(contains(result.errors, "\nmirebay-headless: the export failed: GET " + base() +
                                          "?m=pc&a=page_fh_diary&id=2"))
      << result.errors;
  EXPECT_FALSE(contains(result.errors, "error:")) << result.errors;
  EXPECT_TRUE(contains(result.errors, "\nretry 1/3 in 1s\nretry 1/3 now\n")) << result.errors;
  EXPECT_TRUE(contains(result.output, "\nreused 1 of 2 entries, 0 of 1 albums, 0 of 5 images\n"))
      << result.output;
  EXPECT_TRUE(contains(result.output, "\nremoved the unfinished export it completes: "))
      << result.output;

  // documentPath() finds exactly one document.
  EXPECT_EQ(documentText(), kExpectedDocument);
  const std::string stamp = documentPath().stem().string().substr(7);
  for (const auto& entry : std::filesystem::directory_iterator(output.path())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("tavsns_") || std::isdigit(static_cast<unsigned char>(name[0]))) {
      EXPECT_TRUE(contains(name, stamp)) << name;
    }
    EXPECT_NE(entry.path().extension(), ".journal") << name;
  }
  EXPECT_EQ(requestsOf(sns, kSecondView), 2);
  EXPECT_EQ(requestsOf(sns, "/sns/?m=pc&a=page_h_diary_edit&id=1"), 1);
}

// Failures that do not pass by waiting, and a person who turned the automatic resume off: one
// run, the error, and a command that goes on from there.
TEST_F(HeadlessRun, OtherFailuresAndTurnedOffRetriesEndTheRun) {
  struct Case {
    const char* name;
    std::function<void()> script;
    std::string arguments;
    std::string environment;
  } cases[] = {
      {"server error, --no-retry", [this] { failFirst(sns, kDiaryList, 1, diaryListPage({})); },
       "--no-retry", kShortWaits},
      {"server error, turned off in the environment",
       [this] { failFirst(sns, kDiaryList, 1, diaryListPage({})); }, "",
       kShortWaits + " MIREBAY_AUTO_RESUME=0"},
      {"signed out", [this] { sns.setRedirect(kDiaryList, sns.origin() + "/portal/login"); }, "",
       kShortWaits},
      {"a page without a field",
       [this] {
         scriptSite();
         sns.setPage("/sns/?m=pc&a=page_fh_diary&id=1", viewPage("no date"));
       },
       "", kShortWaits},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sns.clearRequests();
    c.script();
    const Result result =
        runHeadless(output.path(), base(), "PHPSESSID=P", c.arguments, c.environment);
    EXPECT_EQ(result.exitStatus, 1) << result.errors;
    EXPECT_TRUE(contains(result.errors, "\nerror: ") || result.errors.starts_with("error: "))
        << result.errors;
    EXPECT_FALSE(contains(result.errors, "retry")) << result.errors;
    EXPECT_EQ(requestsOf(sns, kDiaryList), 1);
  }
}

// Pages as a real site writes them (quotes, case, attribute order, line breaks inside and
// between tags) give the same document as the pages in the extractors' own markup.
TEST_F(HeadlessRun, ASiteWritingItsPagesInOtherShapesGivesTheSameDocument) {
  sns.setPageShape([](const std::string& page) {
    std::string shaped = std::regex_replace(page, std::regex(R"re(="([^"]*)")re"), "='$1'");
    shaped = std::regex_replace(shaped, std::regex(R"re( ([a-z_-]+=))re"), "\n  $1");
    // Between elements, not inside an empty one, whose content is a field.
    shaped = std::regex_replace(shaped, std::regex("(</[a-z]+>|/>)<"), "$1\n<");
    // Tag and attribute names in capitals, values as they are.
    char quote = 0;
    bool inTag = false;
    for (char& c : shaped) {
      if (quote) {
        quote = c == quote ? 0 : quote;
      } else if (c == '<') {
        inTag = true;
      } else if (c == '>') {
        inTag = false;
      } else if (inTag && (c == '\'' || c == '"')) {
        quote = c;
      } else if (inTag && c >= 'a' && c <= 'z') {
        c = static_cast<char>(c - 'a' + 'A');
      }
    }
    return shaped;
  });
  scriptSite();
  const Result result =
      runHeadless(output.path(), base(), "PHPSESSID=P", "--no-retry", kShortPause);
  ASSERT_EQ(result.exitStatus, 0) << result.errors;
  EXPECT_EQ(documentText(), kExpectedDocument);
}

// A page cut short (a server's fatal error in the middle of a page, status 200) or sent empty
// stops the run with its cause instead of passing as a page with fewer items; it may pass, so the
// run goes on by itself, and a resume by hand completes too.
TEST_F(HeadlessRun, APageThatIsNotWholeStopsTheRunAndTheExportGoesOn) {
  const std::string month2 = "/sns/?m=pc&a=page_fh_diary_list&ym=201205&page=2";
  const std::string comments1 = "/sns/?m=pc&a=page_fh_diary&id=1&order=asc&page=1";
  struct Case {
    const char* name;
    std::string target;
    std::string answer;
    std::string cause;
  };
  const std::string cut = monthPage({"./?m=pc&amp;a=page_h_diary_edit&amp;id=2"}).substr(0, 40) +
                          "<br />\n<b>Fatal error</b>: Allowed memory size exhausted in "
                          "/var/www/html/diary.php on line 12<br />\n";
  const Case cases[] = {
      {"a month page cut short", month2, cut, "is not a whole page"},
      {"an empty comment page", comments1, "", "came back empty"},
      {"an answer that is no page", comments1, "{\"error\": \"busy\"}", "is not a whole page"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool byItself : {true, false}) {
      TempDir folder;
      sns.clearRequests();
      scriptSite();
      const std::string whole =
          c.target == month2
              ? monthPage({"./?m=pc&amp;a=page_h_diary_edit&amp;id=2"})
              : commentPage({{.name = "member_b",
                              .body = "いいね",
                              .photoLinks = {"./img.php?filename=c1.jpg&amp;m=pc"}}});
      auto left = std::make_shared<int>(1);
      sns.setHandler(c.target, [=](const httplib::Request&, httplib::Response& response) {
        response.set_content((*left)-- > 0 ? c.answer : whole, "text/html; charset=UTF-8");
      });
      if (byItself) {
        const Result result =
            runHeadless(folder.path(), base(), "PHPSESSID=P", "", kShortWaits + " " + kShortPause);
        ASSERT_EQ(result.exitStatus, 0) << result.errors;
        EXPECT_PRED2(contains, result.errors, c.cause);
        EXPECT_PRED2(contains, result.errors, "\nretry 1/3 in 1s\n");
      } else {
        const Result failed =
            runHeadless(folder.path(), base(), "PHPSESSID=P", "--no-retry", kShortPause);
        ASSERT_EQ(failed.exitStatus, 1) << failed.errors;
        EXPECT_PRED2(contains, failed.errors, "error: ");
        EXPECT_PRED2(contains, failed.errors, base() + c.target.substr(5));
        EXPECT_PRED2(contains, failed.errors, c.cause);
        std::string document;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
          if (entry.path().extension() == ".txt" && entry.path().filename() != "cookies.txt" &&
              entry.path().filename() != "errors.txt" && entry.path().filename() != "output.txt")
            document = entry.path().filename().string();
        if (document.empty()) {
          // Cut during the listing: nothing was written, so a new export starts afresh.
          const Result again =
              runHeadless(folder.path(), base(), "PHPSESSID=P", "--no-retry", kShortPause);
          ASSERT_EQ(again.exitStatus, 0) << again.errors;
        } else {
          const Result resumed = runHeadless(folder.path(), base(), "PHPSESSID=P",
                                             "--resume " + document, kShortPause);
          ASSERT_EQ(resumed.exitStatus, 0) << resumed.errors;
        }
      }
      std::string text;
      for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        if (entry.path().filename().string().starts_with("tavsns_") &&
            entry.path().extension() == ".txt")
          text = readFileBytes(entry.path());
      EXPECT_EQ(text, kExpectedDocument);
    }
  }
}

// A site that stays down: three resumes after their waits, then the run fails. Nothing was
// written, so each is a fresh start.
TEST_F(HeadlessRun, ResumesAtMostThreeTimes) {
  failFirst(sns, kDiaryList, 100, diaryListPage({}));
  const Result result = runHeadless(output.path(), base(), "PHPSESSID=P", "", kShortWaits);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_TRUE(contains(result.errors, "retry 3/3 now\n")) << result.errors;
  EXPECT_FALSE(contains(result.errors, "retry 4")) << result.errors;
  EXPECT_EQ(requestsOf(sns, kDiaryList), 4);
}

// A busy site's Retry-After, longer than the schedule's wait, is waited out and said; one beyond
// the longest the runner waits ends the run, saying so, without asking the site again.
TEST_F(HeadlessRun, TheWaitABusySiteAsksForIsHonoured) {
  scriptSite();
  failFirst(sns, kSecondView, 1, viewPage("2012年<br />12月24日<br />7:00"), "2");
  Result result = runHeadless(output.path(), base(), "PHPSESSID=P", "", kShortWaits);
  ASSERT_EQ(result.exitStatus, 0) << result.errors;
  EXPECT_TRUE(contains(result.errors, "after the wait the site asked for; Ctrl-C ends it\n"))
      << result.errors;
  EXPECT_TRUE(contains(result.errors, "\nretry 1/3 in 2s, as the site asked\nretry 1/3 now\n"))
      << result.errors;
  std::vector<std::chrono::steady_clock::time_point> asked;
  for (const FakeSns::Request& request : sns.requests())
    if (request.target == kSecondView) asked.push_back(request.time);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_GE(asked[1] - asked[0], std::chrono::seconds(2));
  EXPECT_EQ(documentText(), kExpectedDocument);

  std::filesystem::remove_all(output.path());
  std::filesystem::create_directory(output.path());
  sns.clearRequests();
  failFirst(sns, kDiaryList, 1, diaryListPage({}), "7200");
  result = runHeadless(output.path(), base(), "PHPSESSID=P", "", kShortWaits);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_TRUE(contains(result.errors,
                       "error: GET " + base() +
                           "?m=pc&a=page_fh_diary_list failed: the server answered with status 503 "
                           "(a server error) and asks for a wait of 7200 s (Retry-After)\n"
                           "mirebay-headless: the site asks for a wait of 2h00m, longer than the "
                           "1h00m the runner waits by itself: go on from there once it is over\n"))
      << result.errors;
  EXPECT_FALSE(contains(result.errors, "retry")) << result.errors;
  EXPECT_EQ(requestsOf(sns, kDiaryList), 1);
}

// A certificate the runner refuses is told as such, and never tried again by itself.
TEST_F(HeadlessRun, ARefusedCertificateIsNotRetried) {
  FakeSns tls(FakeSns::Scheme::Https);
  const Result result = runHeadless(output.path(), tls.baseUrl(), "PHPSESSID=P", "", kShortWaits);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_TRUE(contains(result.errors, "\nerror: GET " + tls.baseUrl() +
                                          "?m=pc&a=page_fh_diary_list failed: the certificate of "
                                          "127.0.0.1 is refused: SSL certificate problem: "))
      << result.errors;
  EXPECT_FALSE(contains(result.errors, "retry")) << result.errors;
}

// SIGTERM during the wait ends the runner at once: no further run, the command to go on printed.
TEST_F(HeadlessRun, SigtermDuringTheWaitEndsAtOnce) {
  scriptSite();
  failFirst(sns, kSecondView, 1, viewPage("2012年<br />12月24日<br />7:00"));
  const std::filesystem::path folder = output.path();
  std::filesystem::copy_file(MIREBAY_HEADLESS_TEST_PAUSE_PATH, folder / "mirebay-headless");
  writeFileBytes(folder / "cookies.txt", "PHPSESSID=P");
  writeFileBytes(folder / "stop.sh",
                 "MIREBAY_TEST_RETRY_WAIT_SECONDS=600 MIREBAY_SNS_BASE_URL='" + base() +
                     "' ./mirebay-headless < cookies.txt 2> errors.txt &\n"
                     "until grep -q 'retry 1/3 in' errors.txt; do sleep 0.1; done\n"
                     "kill -TERM $!\nwait $!\n");
  const int status = std::system(("cd '" + folder.string() + "' && bash stop.sh").c_str());
  EXPECT_EQ(WEXITSTATUS(status), 143);
  const std::string errors = readFileBytes(folder / "errors.txt");
  EXPECT_TRUE(contains(errors, "\nerror: stopped while waiting to resume\n")) << errors;
  EXPECT_TRUE(contains(errors, "to go on from there: ")) << errors;
  EXPECT_EQ(requestsOf(sns, kDiaryList), 1);
}

// The command printed after a failure is pasted as it is into a shell, from another folder, with
// an output folder whose name a shell would split: it resumes into the same folder, beside the
// document.
TEST_F(HeadlessRun, TheCommandToGoOnCanBePasted) {
  scriptSite();
  failFirst(sns, kSecondView, 1, viewPage("2012年<br />12月24日<br />7:00"));
  const std::filesystem::path folder = output.path() / "it's a folder";
  std::filesystem::create_directory(folder);
  const Result failed = runHeadless(output.path(), base(), "PHPSESSID=P; snsip=S; authchallenge=A",
                                    "--no-retry --output-dir \"it's a folder\"");
  ASSERT_EQ(failed.exitStatus, 1) << failed.errors;
  const std::string label = "mirebay-headless: to go on from there: ";
  const std::size_t start = failed.errors.find(label);
  ASSERT_NE(start, std::string::npos) << failed.errors;
  const std::string command = failed.errors.substr(
      start + label.size(), failed.errors.find('\n', start) - start - label.size());
  EXPECT_TRUE(
      contains(command, " --output-dir '" + output.path().string() + "/it'\\''s a folder' < "))
      << command;
  EXPECT_TRUE(command.starts_with("MIREBAY_SNS_BASE_URL=")) << command;

  sns.clearRequests();
  writeFileBytes(output.path() / "paste.sh", "cd / && TZ=Asia/Tokyo " + command + " > '" +
                                                 output.path().string() +
                                                 "/resumed.txt' 2> /dev/null");
  const int status = std::system(("bash '" + (output.path() / "paste.sh").string() + "'").c_str());
  ASSERT_EQ(WEXITSTATUS(status), 0);
  const std::string resumed = readFileBytes(output.path() / "resumed.txt");
  EXPECT_TRUE(contains(resumed, "document: " + folder.string() + "/tavsns_")) << resumed;
  EXPECT_TRUE(contains(resumed, "\nreused 1 of 2 entries")) << resumed;
  EXPECT_EQ(requestsOf(sns, "/sns/?m=pc&a=page_h_diary_edit&id=1"), 0);
}

namespace {

// The runner with a pseudo-terminal as its standard input, as when a person starts it in a
// terminal; standard error goes to a file.
class TerminalRun {
 public:
  TerminalRun(const std::filesystem::path& folder, const std::string& baseUrl) : m_folder(folder) {
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(m_master, 0);
    ::grantpt(m_master);
    ::unlockpt(m_master);
    const std::string slaveName = ::ptsname(m_master);
    m_slave = ::open(slaveName.c_str(), O_RDWR | O_NOCTTY);
    writeFileBytes(folder / "errors.txt", "");
    writeFileBytes(folder / "output.txt", "");
    // Everything the child needs is made before the fork: the test's server threads run on.
    const std::string errorsPath = (folder / "errors.txt").string();
    const std::string outputPath = (folder / "output.txt").string();
    const std::string site = "MIREBAY_SNS_BASE_URL=" + baseUrl;
    const std::string outputDir = "MIREBAY_OUTPUT_DIR=" + folder.string();
    const std::string config = std::string("XDG_CONFIG_HOME=") + std::getenv("XDG_CONFIG_HOME");
    const char* const environment[] = {site.c_str(), outputDir.c_str(), config.c_str(),
                                       "TZ=Asia/Tokyo", nullptr};
    m_pid = ::fork();
    if (m_pid == 0) {
      ::setsid();
      ::dup2(::open(slaveName.c_str(), O_RDWR), STDIN_FILENO);
      ::dup2(::open(errorsPath.c_str(), O_WRONLY), STDERR_FILENO);
      ::dup2(::open(outputPath.c_str(), O_WRONLY), STDOUT_FILENO);
      ::execle(MIREBAY_HEADLESS_PATH, "mirebay-headless", "--no-retry", nullptr, environment);
      ::_exit(127);
    }
  }
  ~TerminalRun() {
    ::close(m_slave);
    ::close(m_master);
  }

  bool echoes() const {
    termios settings{};
    ::tcgetattr(m_slave, &settings);
    return settings.c_lflag & ECHO;
  }
  void waitForPrompt() const {
    while (!contains(readFileBytes(m_folder / "errors.txt"), "press Enter and Ctrl-D"))
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The prompt is written after the echo is turned off.
  }
  void type(const std::string& text) const {
    ASSERT_EQ(::write(m_master, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  // What the terminal shows: what the program and the terminal's echo wrote to it.
  std::string shown() const {
    std::string text;
    pollfd ready{m_master, POLLIN, 0};
    char buffer[4096];
    while (::poll(&ready, 1, 200) > 0) {
      const ssize_t got = ::read(m_master, buffer, sizeof buffer);
      if (got <= 0) break;
      text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
  }
  void signal(int number) const { ::kill(m_pid, number); }
  int exitStatus() const {
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    return WEXITSTATUS(status);
  }

 private:
  std::filesystem::path m_folder;
  int m_master = -1;
  int m_slave = -1;
  pid_t m_pid = -1;
};

}  // namespace

// What is pasted at the prompt is not shown on the terminal, and the terminal echoes again after
// the program ends, whether the export ran or a signal ended it at the prompt.
TEST_F(HeadlessRun, ThePastedCookieStringIsNotShown) {
  scriptEmptySite();
  {
    const TerminalRun run(output.path(), base());
    run.waitForPrompt();
    EXPECT_FALSE(run.echoes());
    run.type("PHPSESSID=very-secret\n\x04");
    EXPECT_EQ(run.exitStatus(), 0) << readFileBytes(output.path() / "errors.txt");
    EXPECT_FALSE(contains(run.shown(), "very-secret"));
    EXPECT_TRUE(run.echoes());
    EXPECT_EQ(sns.requests().at(0).cookie, "PHPSESSID=very-secret");
  }
  {
    const TerminalRun run(output.path(), base());
    run.waitForPrompt();
    run.type("PHPSESSID=half");
    run.signal(SIGTERM);
    EXPECT_EQ(run.exitStatus(), 143);
    EXPECT_TRUE(run.echoes());
  }
}

// Text from a page, a file name or a journal reaches the terminal with its control bytes (C0,
// DEL, C1, and bytes that are no UTF-8) escaped, on every line the runner prints.
TEST_F(HeadlessRun, ControlBytesFromOutsideNeverReachTheTerminal) {
  const std::filesystem::path folder = output.path();
  // An export that is signed out at an entry whose link holds control bytes, into a folder
  // whose name holds some: the error, the kept outputs and the archive name them.
  const std::string editLink = base() + "?m=pc&a=page_h_diary_edit&id=1\x1B[31m\xC2\x9B";
  sns.setPage("/sns/?m=pc&a=page_fh_diary_list",
              diaryListPage({"./?m=pc&amp;a=page_fh_diary_list&amp;ym=1"}));
  sns.setPage("/sns/?m=pc&a=page_fh_diary_list&ym=1&page=1",
              monthPage({"./?m=pc&amp;a=page_h_diary_edit&amp;id=1\x1B[31m\xC2\x9B"}));
  sns.setPage(target(encodeUrlForRequest(editLink)),
              "<html><body><form method=\"post\" action=\"/portal/login\">"
              "<input type=\"text\" name=\"id\"><input type=\"password\" name=\"password\">"
              "</form></body></html>");
  std::filesystem::create_directory(folder / "out\x1B[2J\x9B");
  // An archive of a document whose images are missing under names holding control bytes.
  const std::string archived = "tavsns_20120506213000.txt";
  std::string document = kExpectedDocument;
  document.replace(document.find("photo1.jpg"), 10, "\\u001B[31mred\\u0085.jpg");
  writeFileBytes(folder / archived, document);
  // A resume from a journal made for a base URL holding control bytes.
  writeFileBytes(folder / "tavsns_1.txt", kExpectedDocument);
  writeFileBytes(folder / "tavsns_1.journal", journalStart("http://h/\x1B[31m/"));

  struct Case {
    std::string arguments;
    std::vector<std::string> escaped;  // the outside text as it must be shown
  };
  const Case cases[] = {
      {"--output-dir \"$(printf 'out\\033[2J\\233')\"",
       {"id=1\\x1B[31m\\u009B was answered", "out\\x1B[2J\\x9B/tavsns_"}},
      {"--archive " + (folder / archived).string(),
       {"warning: missing image \\x1B[31mred\\u0085.jpg\n"}},
      {"--resume tavsns_1.txt", {"made for the SNS base URL http://h/\\x1B[31m/, not"}},
      {"--resume \"$(printf 'tavsns_\\033[2J.txt')\"", {"resume from tavsns_\\x1B[2J.txt:"}},
      {"\"$(printf 'stray\\033[2J')\"", {"unexpected argument \"stray\\x1B[2J\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Result result = runHeadless(folder, base(), "PHPSESSID=s", c.arguments);
    const std::string printed = result.output + result.errors;
    for (const std::string& escaped : c.escaped)
      EXPECT_TRUE(contains(printed, escaped)) << escaped << '\n' << printed;
    EXPECT_EQ(findInvalidUtf8(printed), std::string::npos) << printed;
    for (std::size_t i = 0; i < printed.size(); ++i) {
      const auto byte = static_cast<unsigned char>(printed[i]);
      EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte != 0x7F)) << i << '\n' << printed;
      const bool c1 = byte == 0xC2 && i + 1 < printed.size() &&
                      static_cast<unsigned char>(printed[i + 1]) <= 0x9F;
      EXPECT_FALSE(c1) << i << '\n' << printed;
    }
  }
}

// A person's documents folder is often a link to a folder elsewhere: an output folder that is a
// link to a folder is written through, complete with its archive, and a run cut there is resumed
// through the link and replaces the one it went on from. Links the program would create inside it
// are still refused (the image download's tests).
TEST_F(HeadlessRun, AnOutputFolderThatIsALinkToAFolderIsWrittenThrough) {
  scriptSite();
  const std::filesystem::path real = output.path() / "real";
  std::filesystem::create_directory(real);
  std::filesystem::create_directory_symlink(real, output.path() / "Documents");
  auto exportsIn = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(real))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };

  const Result fresh = runHeadless(output.path(), base(), "authchallenge=A; PHPSESSID=P; snsip=S",
                                   "--output-dir Documents/");
  ASSERT_EQ(fresh.exitStatus, 0) << fresh.errors;
  EXPECT_FALSE(contains(fresh.errors, "warning")) << fresh.errors;
  EXPECT_TRUE(contains(fresh.output, "\narchive: ")) << fresh.output;
  const std::vector<std::string> complete = exportsIn();
  ASSERT_EQ(complete.size(), 3u);  // document, images, archive
  EXPECT_TRUE(std::filesystem::exists(real / complete[2] / "index.html"));
  const Result rebuilt = runHeadless(output.path(), "", "", "--archive Documents/" + complete[1]);
  EXPECT_EQ(rebuilt.exitStatus, 0) << rebuilt.errors;

  failFirst(sns, kSecondView, 1, viewPage("2012年<br />12月24日<br />7:00"));
  const Result failed = runHeadless(output.path(), base(), "authchallenge=A; PHPSESSID=P; snsip=S",
                                    "--no-retry --output-dir Documents");
  ASSERT_EQ(failed.exitStatus, 1) << failed.errors;
  EXPECT_FALSE(contains(failed.errors, "no offline archive")) << failed.errors;
  std::string cut;
  for (const std::string& name : exportsIn())
    if (name.ends_with(".journal")) cut = name.substr(0, name.size() - 8) + ".txt";
  ASSERT_NE(cut, "");

  const Result resumed = runHeadless(output.path(), base(), "authchallenge=A; PHPSESSID=P; snsip=S",
                                     "--resume Documents/" + cut);
  ASSERT_EQ(resumed.exitStatus, 0) << resumed.errors;
  EXPECT_FALSE(contains(resumed.errors, "warning")) << resumed.errors;
  EXPECT_TRUE(contains(resumed.output, "\nremoved the unfinished export it completes: "))
      << resumed.output;
  const std::vector<std::string> left = exportsIn();
  EXPECT_EQ(left.size(), 6u);
  for (const std::string& name : left) EXPECT_FALSE(name.ends_with(".journal")) << name;
  EXPECT_EQ(std::count(left.begin(), left.end(), cut), 0);
}

// Resuming one account's unfinished export while signed in as another reuses none of it: the
// complete export is the other account's, and the unfinished one is not removed as if completed
// but kept, with a line saying what it holds.
TEST_F(HeadlessRun, AnUnfinishedExportOfAnotherAccountIsKept) {
  const std::string cookies = "authchallenge=A; PHPSESSID=P; snsip=S";
  scriptSite();
  failFirst(sns, kSecondView, 1, viewPage("2012年<br />12月24日<br />7:00"));
  const Result failed = runHeadless(output.path(), base(), cookies, "--no-retry");
  ASSERT_EQ(failed.exitStatus, 1) << failed.errors;
  const std::filesystem::path cut = documentPath();
  const std::string cutBytes = readFileBytes(cut);

  // The other account has no diary and no albums.
  sns.setPage(kDiaryList, diaryListPage({}));
  sns.setPage("/sns/?m=pc&a=page_fh_album_list&page=1", albumListPage({}));
  const Result resumed =
      runHeadless(output.path(), base(), cookies, "--resume " + cut.filename().string());
  ASSERT_EQ(resumed.exitStatus, 0) << resumed.errors;
  EXPECT_TRUE(contains(resumed.output, "\nreused 0 of 0 entries, 0 of 0 albums, 0 of 0 images\n"))
      << resumed.output;
  EXPECT_FALSE(contains(resumed.output, "removed")) << resumed.output;
  EXPECT_TRUE(contains(resumed.output,
                       "\nkept the unfinished export " + cut.filename().string() +
                           ": it holds 1 entry that the complete export does not (no longer on "
                           "the site, or read for another account); delete it once you no longer "
                           "need them\n"))
      << resumed.output;
  EXPECT_EQ(readFileBytes(cut), cutBytes);
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(cut).replace_extension(".journal")));
}
