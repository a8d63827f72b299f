// Staged files left by killed runs are removed by the next run in the folder; a live run's
// never are. The runs are real processes of the headless runner.
#include "io/staging_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <set>
#include <thread>
#include <utility>

#include "fake_sns.h"
#include "run/export_run.h"
#include "site_pages.h"
#include "temp_dir.h"

namespace mirebay {
namespace {

using namespace std::chrono_literals;
using test::FakeSns;
using test::TempDir;

// The request path of the slow image, under which scriptSlowImage registers its handler.
const std::string kImage = "/sns/img.php?filename=slow.jpg&m=pc";

// One entry whose image sends its first piece, then holds back the rest until released.
void scriptSlowImage(FakeSns& sns, const std::atomic<bool>& released) {
  using namespace test;
  // These pages lead the runner from the diary list through one month to one entry, whose edit
  // page links the slow image and whose view page gives its date.
  sns.setPage("/sns/?m=pc&a=page_fh_diary_list",
              diaryListPage({"./?m=pc&amp;a=page_fh_diary_list&amp;ym=1"}));
  sns.setPage("/sns/?m=pc&a=page_fh_diary_list&ym=1&page=1",
              monthPage({"./?m=pc&amp;a=page_h_diary_edit&amp;id=1"}));
  sns.setPage("/sns/?m=pc&a=page_h_diary_edit&id=1",
              editPage({.imageLinks = {"./img.php?filename=slow.jpg&amp;m=pc"}}));
  sns.setPage("/sns/?m=pc&a=page_fh_diary&id=1", viewPage("2012年<br />5月6日<br />21:30"));
  sns.setHandler(kImage, [&released](const httplib::Request&, httplib::Response& response) {
    // The first call writes "first"; later calls write nothing and return true every 10 ms while
    // released is false, keeping the download and its staged file open; once released, "-rest" is
    // written and the body ends, so the file holds "first-rest".
    response.set_chunked_content_provider(
        "image/jpeg", [&released, sent = false](std::size_t, httplib::DataSink& sink) mutable {
          if (!sent) {
            sent = true;
            return sink.write("first", 5);
          }
          if (!released) {
            std::this_thread::sleep_for(10ms);
            return true;
          }
          sink.write("-rest", 5);
          sink.done();
          return true;
        });
  });
}

// The headless runner writing into output, as a process of its own.
class HeadlessProcess {
 public:
  // The child gets only the base URL, output folder and TZ as its environment, the cookie file on
  // standard input, and /dev/null for its output; after fork it calls only open, dup2, execle and
  // _exit, exiting with 127 if any step fails.
  HeadlessProcess(const std::filesystem::path& output, const std::string& baseUrl) {
    test::writeFileBytes(m_input.path() / "cookies.txt", "PHPSESSID=s");
    const std::string cookies = (m_input.path() / "cookies.txt").string();
    std::string base = "MIREBAY_SNS_BASE_URL=" + baseUrl;
    std::string folder = "MIREBAY_OUTPUT_DIR=" + output.string();
    std::string zone = "TZ=Asia/Tokyo";
    // execle needs this array ended by a null pointer; the strings it points into stay alive in
    // this frame until exec.
    char* environment[] = {base.data(), folder.data(), zone.data(), nullptr};
    m_pid = ::fork();
    if (m_pid == 0) {
      const int in = ::open(cookies.c_str(), O_RDONLY);
      const int null = ::open("/dev/null", O_WRONLY);
      if (in < 0 || null < 0 || ::dup2(in, 0) < 0 || ::dup2(null, 1) < 0 || ::dup2(null, 2) < 0)
        ::_exit(127);
      ::execle(MIREBAY_HEADLESS_PATH, "mirebay-headless", static_cast<char*>(nullptr), environment);
      ::_exit(127);
    }
  }
  // A child still running when the object is destroyed is killed and reaped; after wait, m_pid is
  // -1 and nothing is signalled.
  ~HeadlessProcess() {
    if (m_pid > 0) kill();
  }
  void kill() {
    ::kill(m_pid, SIGKILL);
    wait();
  }
  int wait() {
    int status = 0;
    ::waitpid(std::exchange(m_pid, -1), &status, 0);
    return status;
  }

 private:
  TempDir m_input;
  pid_t m_pid = -1;
};

// Staged files are sought one level down, in each folder directly inside output, by their
// ".mirebay-" prefix.
std::set<std::filesystem::path> stagedFiles(const std::filesystem::path& output) {
  std::set<std::filesystem::path> found;
  for (const auto& folder : std::filesystem::directory_iterator(output))
    if (folder.is_directory())
      for (const auto& file : std::filesystem::directory_iterator(folder.path()))
        if (file.path().filename().string().starts_with(".mirebay-")) found.insert(file.path());
  return found;
}

// Waits until a staged file beyond those known stands in output.
std::filesystem::path awaitNewStagedFile(const std::filesystem::path& output,
                                         const std::set<std::filesystem::path>& known) {
  // Polls every 20 ms for up to 60 seconds, then records a failure and returns an empty path.
  for (auto until = std::chrono::steady_clock::now() + 60s;
       std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(20ms))
    for (const auto& file : stagedFiles(output))
      if (!known.contains(file)) return file;
  ADD_FAILURE() << "no staged file appeared";
  return {};
}

TEST(StagingFolder, ARunRemovesTheStagedFilesOfKilledRunsAndNeverThoseOfALiveOne) {
  std::atomic<bool> released = false;
  FakeSns sns;
  scriptSlowImage(sns, released);
  TempDir output;

  // SIGKILL ends this run mid-download, giving it no chance to remove its staged file.
  HeadlessProcess killed(output.path(), sns.baseUrl());
  const std::filesystem::path left = awaitNewStagedFile(output.path(), {});
  killed.kill();
  HeadlessProcess live(output.path(), sns.baseUrl());
  // Passing the killed run's file as known makes the wait return the live run's own file.
  const std::filesystem::path liveStaged = awaitNewStagedFile(output.path(), {left});

  FakeSns empty;
  empty.setPage("/sns/?m=pc&a=page_fh_diary_list", test::diaryListPage({}));
  // A further run in this folder, against a site with no entries, must leave only the live run's
  // staged file.
  runExport({empty.baseUrl(), output.path(), 1ms}, {"PHPSESSID=s"});
  EXPECT_EQ(stagedFiles(output.path()), std::set<std::filesystem::path>{liveStaged});

  // Releasing lets the live run finish; its staged file becomes slow.jpg with both pieces, and no
  // staged file remains.
  released = true;
  const int status = live.wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(stagedFiles(output.path()).empty());
  EXPECT_EQ(test::readFileBytes(liveStaged.parent_path() / "slow.jpg"), "first-rest");
}

// Only names of the staged form are removed, and only in a folder no run holds.
TEST(StagingFolder, CleanUpTouchesOnlyStagedNamesOfFreeFolders) {
  TempDir output;
  const auto held = output.path() / "held";
  const auto free = output.path() / "free";
  // This object holds the folder for the whole test, so cleanup must skip it.
  const StagingFolder holding(held);
  std::filesystem::create_directory(free);
  for (const auto& folder : {held, free})
    for (const char* name : {".mirebay-abcdefghij12", ".mirebay-short", "photo.jpg"})
      test::writeFileBytes(folder / name, "x");
  // In the free folder only the full-length staged name is removed; ".mirebay-short", with a
  // shorter suffix, and photo.jpg stay.
  removeLeftoverStagedFiles(output.path());
  EXPECT_TRUE(std::filesystem::exists(held / ".mirebay-abcdefghij12"));
  EXPECT_FALSE(std::filesystem::exists(free / ".mirebay-abcdefghij12"));
  EXPECT_TRUE(std::filesystem::exists(free / ".mirebay-short"));
  EXPECT_TRUE(std::filesystem::exists(free / "photo.jpg"));
}

}  // namespace
}  // namespace mirebay
