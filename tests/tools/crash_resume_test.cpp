// The headless runner killed at random moments (SIGKILL, SIGTERM), then resumed from its newest
// document, again and again: every chain ends with the document and images of an uninterrupted
// run, and no resumed run asks the site for a unit the journal it went on from had recorded.
// MIREBAY_CRASH_SEED repeats a failed series.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "document/journal_records.h"
#include "document/unfinished_exports.h"
#include "fake_sns.h"
#include "generated_account.h"
#include "recording_observer.h"
#include "run/export_run.h"
#include "temp_dir.h"
#include "test_text.h"

extern char** environ;

using namespace mirebay;
using namespace mirebay::test;

namespace {

constexpr int kChains = 6;
constexpr int kMostKills = 4;  // per chain, before a last run that is left to finish

// The runner started in the background, writing into folder; standard input holds the cookies.
class Runner {
 public:
  Runner(const std::filesystem::path& folder, const std::string& baseUrl,
         const std::vector<std::string>& arguments) {
    writeFileBytes(folder / "cookies.txt", "PHPSESSID=P; snsip=S; authchallenge=A");
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, (folder / "cookies.txt").c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, (folder / "output.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, (folder / "errors.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // An archive is rebuilt beside its document, which names the folder.
    const bool archive = std::ranges::find(arguments, "--archive") != arguments.end();
    std::vector<std::string> words{MIREBAY_HEADLESS_TEST_PAUSE_PATH};
    if (!archive) words.insert(words.end(), {"--output-dir", folder.string()});
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> settings{"MIREBAY_SNS_BASE_URL=" + baseUrl, "TZ=Asia/Tokyo",
                                      "MIREBAY_TEST_PAUSE_MS=1"};
    for (char** variable = environ; *variable; ++variable)
      if (!std::string_view(*variable).starts_with("MIREBAY_")) settings.push_back(*variable);
    std::vector<char*> envp;
    for (std::string& setting : settings) envp.push_back(setting.data());
    envp.push_back(nullptr);
    const int error = posix_spawn(&m_pid, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    EXPECT_EQ(error, 0);
  }

  // How it ended: its exit status, or 128 + the signal that ended it.
  int wait() {
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  }
  void signal(int number) { ::kill(m_pid, number); }

 private:
  pid_t m_pid = -1;
};

// The newest document in folder whose journal can be resumed: the one to go on from. Empty
// when there is none (every run so far was stopped before it created its document). A journal
// cut before its first record (killed right after creating it) is passed over, as a person
// told so would pass over it.
std::filesystem::path newestResumable(const std::filesystem::path& folder) {
  std::set<std::filesystem::path> documents;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::filesystem::path path = entry.path();
    if (path.extension() == ".journal") documents.insert(path.replace_extension(".txt"));
  }
  for (auto document = documents.rbegin(); document != documents.rend(); ++document) {
    // A kill while a replaced run was removed can leave its journal alone; that is no export.
    if (!std::filesystem::exists(*document)) continue;
    try {
      readJournal(std::filesystem::path(*document).replace_extension(".journal"));
      return *document;
    } catch (const ExportError&) {
    }
  }
  return {};
}

// The entry and album pages and the images of units that any journal in folder recorded: a run
// resumed from the newest must not request them, whichever run of the chain recorded them.
std::set<std::string> recordedTargets(const std::filesystem::path& folder,
                                      const std::string& origin) {
  std::vector<JournalRecord> records;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".journal") continue;
    try {
      const JournalContents contents = readJournal(entry.path());
      records.insert(records.end(), contents.records.begin(), contents.records.end());
    } catch (const ExportError&) {
    }
  }
  std::set<std::string> targets;
  auto pathOf = [&](const std::string& url) { return url.substr(origin.size()); };
  for (const JournalRecord& record : records) {
    if (const auto* entry = std::get_if<JournalEntry>(&record)) {
      targets.insert(pathOf(entry->editLink));
      const std::string id = entry->editLink.substr(entry->editLink.rfind('=') + 1);
      targets.insert("/sns/?m=pc&a=page_fh_diary&id=" + id);
    } else if (const auto* album = std::get_if<JournalAlbum>(&record)) {
      targets.insert(pathOf(album->albumLink));
    } else if (const auto* image = std::get_if<JournalImage>(&record)) {
      targets.insert(pathOf(image->url));
    }
  }
  return targets;
}

// A run resumed from resumeFrom into folder, killed once its killAt-th file call returned; the
// calls it made, "call path" a line, the last the one it was killed after.
std::vector<std::string> runKilledAt(const std::filesystem::path& folder,
                                     const std::string& baseUrl,
                                     const std::filesystem::path& resumeFrom, int killAt) {
  TempDir told;
  const std::filesystem::path calls = told.path() / "calls.txt";
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, calls.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> words{KILLED_RUN_PATH, baseUrl, folder.string(), resumeFrom.string(),
                                 std::to_string(killAt)};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  EXPECT_EQ(posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&files);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "not killed at " << killAt;
  std::vector<std::string> lines;
  std::istringstream in(readFileBytes(calls));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// An in-process run into folder; stopAt, when given, stops it once progress reaches it.
ExportSummary runInto(const std::filesystem::path& folder, const std::string& baseUrl,
                      const std::filesystem::path& resumeFrom = {}, int stopAt = -1) {
  std::stop_source stop;
  RunSettings settings{baseUrl, folder, std::chrono::milliseconds(1), stop.get_token()};
  settings.resumeFrom = resumeFrom;
  RecordingObserver observer;
  observer.onProgress = [&](int position) {
    if (stopAt >= 0 && position >= stopAt) stop.request_stop();
  };
  try {
    return runExport(settings, {"PHPSESSID=p"}, &observer);
  } catch (const RunFailed& failed) {
    return failed.kept();
  }
}

class CrashAndResume : public ::testing::Test {
 protected:
  FakeSns sns;
  AccountShape shape{.months = 3,
                     .entries = 10,
                     .albums = 3,
                     .fewestPictures = 2,
                     .mostPictures = 8,
                     .smallestImage = 1'000,
                     .largestImage = 3'000'000};
};

}  // namespace

TEST_F(CrashAndResume, KilledAtRandomMomentsAndResumedGivesTheUninterruptedExport) {
  unsigned seed = std::random_device{}();
  if (const char* given = std::getenv("MIREBAY_CRASH_SEED")) seed = std::stoul(given);
  std::cout << "crash seed: " << seed << " (MIREBAY_CRASH_SEED=" << seed << " repeats it)\n";
  SCOPED_TRACE("MIREBAY_CRASH_SEED=" + std::to_string(seed));
  std::mt19937 random(seed);
  scriptGeneratedAccount(sns, shape);

  TempDir whole;
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(Runner(whole.path(), sns.baseUrl(), {}).wait(), 0)
      << readFileBytes(whole.path() / "errors.txt");
  const auto wholeRun = std::chrono::steady_clock::now() - started;
  const std::filesystem::path wholeDocument = newestResumable(whole.path());
  ASSERT_TRUE(wholeDocument.empty());  // a complete run leaves no journal
  std::filesystem::path expectedDocument;
  for (const auto& entry : std::filesystem::directory_iterator(whole.path()))
    if (entry.path().extension() == ".txt" &&
        entry.path().filename().string().starts_with("tavsns_"))
      expectedDocument = entry.path();
  const std::string expected = readFileBytes(expectedDocument);
  const auto expectedImages = filesIn(whole.path() / expectedDocument.stem().string().substr(7));

  int kills = 0;
  for (int chain = 0; chain < kChains; ++chain) {
    SCOPED_TRACE("chain " + std::to_string(chain));
    TempDir folder;
    const int killsInChain = std::uniform_int_distribution<int>(1, kMostKills)(random);
    for (int run = 0;; ++run) {
      const std::filesystem::path from = newestResumable(folder.path());
      std::vector<std::string> arguments;
      std::set<std::string> spared;
      if (!from.empty()) {
        arguments = {"--resume", from.string()};
        spared = recordedTargets(folder.path(), sns.origin());
      }
      sns.clearRequests();
      Runner runner(folder.path(), sns.baseUrl(), arguments);
      const bool last = run == killsInChain;
      int signal = 0;
      if (!last) {
        signal = std::bernoulli_distribution(0.5)(random) ? SIGKILL : SIGTERM;
        const auto delay = std::chrono::duration_cast<std::chrono::microseconds>(
            wholeRun * std::uniform_real_distribution<double>(0.0, 1.0)(random));
        std::this_thread::sleep_for(delay);
        runner.signal(signal);
        ++kills;
      }
      const int status = runner.wait();
      const std::string errors = readFileBytes(folder.path() / "errors.txt");
      for (const std::string& target : sns.requestTargets())
        EXPECT_FALSE(spared.contains(target)) << target << " read again after resuming " << from;
      if (status == 0) {
        // Finished, before the signal or as the last run: the uninterrupted run's outputs.
        const std::string output = readFileBytes(folder.path() / "output.txt");
        const std::size_t start = output.find("document: ") + 10;
        const std::filesystem::path document =
            output.substr(start, output.find('\n', start) - start);
        EXPECT_EQ(readFileBytes(document), expected) << document;
        EXPECT_EQ(filesIn(folder.path() / document.stem().string().substr(7)), expectedImages);
        break;
      }
      ASSERT_FALSE(last) << "the last run failed: " << errors;
      EXPECT_EQ(status, 128 + signal) << errors;
      // A document cut by SIGKILL still gives an archive of what it holds.
      const std::filesystem::path cut = newestResumable(folder.path());
      if (signal == SIGKILL && !cut.empty() && std::filesystem::file_size(cut) > 0) {
        Runner archive(folder.path(), sns.baseUrl(), {"--archive", cut.string()});
        EXPECT_EQ(archive.wait(), 0) << readFileBytes(folder.path() / "errors.txt");
      }
    }
  }
  std::cout << "crash seed: " << seed << ": " << kChains << " chains, " << kills << " kills\n";
}

// A resumed run killed after each file call of its start in turn (creating its journal and
// document, writing their first bytes, creating its image folder, putting their names on disk):
// the unfinished export offered then goes on at the cost of the chain, never afresh, and the
// complete run leaves one export in the folder.
TEST_F(CrashAndResume, AResumedRunKilledAtAnyCallOfItsStartLeavesTheChainToGoOn) {
  scriptGeneratedAccount(sns, {.months = 1,
                               .entries = 6,
                               .albums = 1,
                               .fewestPictures = 1,
                               .mostPictures = 2,
                               .smallestImage = 100,
                               .largestImage = 1'000});
  TempDir whole;
  const ExportSummary uninterrupted = runInto(whole.path(), sns.baseUrl());
  const std::string expected = readFileBytes(uninterrupted.document);
  const std::size_t wholeRequests = sns.requests().size();

  bool startCut = false;
  for (int killAt = 1; !startCut; ++killAt) {
    SCOPED_TRACE("killed after file call " + std::to_string(killAt));
    TempDir folder;
    // Entries take the progress positions 100 to 199: half of them recorded.
    const ExportSummary first = runInto(folder.path(), sns.baseUrl(), {}, 150);
    ASSERT_GT(first.entries, 0);
    ASSERT_LT(first.entries, uninterrupted.entries);
    const std::vector<std::string> calls =
        runKilledAt(folder.path(), sns.baseUrl(), first.document, killAt);
    ASSERT_EQ(calls.size(), static_cast<std::size_t>(killAt));
    std::cout << "killed after " << calls.back() << '\n';
    // The start ends once the names of its outputs are on disk.
    startCut = calls.back() == "sync " + folder.path().string();

    const std::filesystem::path offered = unfinishedExportToOffer(folder.path());
    ASSERT_FALSE(offered.empty());
    sns.clearRequests();
    const ExportSummary complete = runInto(folder.path(), sns.baseUrl(), offered);
    ASSERT_FALSE(complete.document.empty());
    EXPECT_EQ(readFileBytes(complete.document), expected);
    EXPECT_EQ(complete.reusedEntries, first.entries);
    EXPECT_LT(sns.requests().size(), wholeRequests);

    const std::string stamp = complete.imageFolder.filename().string();
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
      left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{complete.document.filename().string(), stamp}));
  }
}
