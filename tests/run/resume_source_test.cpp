// Runs cut at chosen points and then resumed: the resumed run writes what an uninterrupted run of
// the same site writes, byte for byte, and asks the site only for what the journal lacked.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <tuple>

#include "fake_sns.h"
#include "first_format_journal.h"
#include "recording_observer.h"
#include "run/export_run.h"
#include "scripted_account.h"
#include "site_pages.h"
#include "temp_dir.h"
#include "test_text.h"

using namespace mirebay;
using namespace mirebay::test;

namespace {

struct Outcome {
  ExportSummary summary;
  std::string error;  // "" after a complete run
  std::vector<std::string> requests;
  std::vector<int> positions;
};

std::filesystem::path journalOf(std::filesystem::path document) {
  return document.replace_extension(".journal");
}

std::string stampOf(const std::filesystem::path& document) {
  return document.stem().string().substr(std::string("tavsns_").size());
}

// The progress position once the first diary image is stored (they take 200-299).
constexpr int kFirstImage = 201;

// The uninterrupted run's requests without those of the units the cut run finished: its first
// entries, its first albums and its first images.
std::vector<std::string> requestsNotHeld(const std::vector<std::string>& uninterrupted,
                                         const ExportSummary& cut) {
  static const std::regex entryPage(R"(a=page_(?:h_diary_edit|fh_diary)&id=(\d+))");
  static const std::regex albumPage(R"(a=page_fh_album&id=(\d+))");
  std::vector<std::string> entries;
  std::vector<std::string> albums;
  int images = 0;
  auto finished = [](std::vector<std::string>& seen, const std::string& id, int count) {
    auto at = std::find(seen.begin(), seen.end(), id);
    if (at == seen.end()) at = seen.insert(seen.end(), id);
    return at - seen.begin() < count;
  };
  std::vector<std::string> kept;
  for (const std::string& target : uninterrupted) {
    std::smatch match;
    bool held = false;
    if (std::regex_search(target, match, entryPage))
      held = finished(entries, match[1], cut.entries);
    else if (std::regex_search(target, match, albumPage))
      held = finished(albums, match[1], cut.albums);
    else if (contains(target, "img.php"))
      held = images++ < cut.imagesStored;
    if (!held) kept.push_back(target);
  }
  return kept;
}

struct Options {
  std::filesystem::path resumeFrom{};
  int stopAtPosition = -1;  // asks the run to stop once progress reaches it
  std::string baseUrl{};
};

// The same document bytes and the same image files.
void expectSameOutputs(const Outcome& run, const Outcome& expected) {
  EXPECT_EQ(readFileBytes(run.summary.document), readFileBytes(expected.summary.document));
  EXPECT_EQ(filesIn(run.summary.imageFolder), filesIn(expected.summary.imageFolder));
}

class Resume : public ::testing::Test {
 protected:
  FakeSns sns;
  ScriptedAccount shape{.entryIds = entryRange(1, 6)};
  Outcome uninterrupted;

  void SetUp() override {
    scriptAccount(sns, shape);
    uninterrupted = runInto(newFolder());
    ASSERT_EQ(uninterrupted.error, "");
    EXPECT_FALSE(std::filesystem::exists(journalOf(uninterrupted.summary.document)));
  }

  const std::filesystem::path& newFolder() {
    m_folders.push_back(std::make_unique<TempDir>());
    return m_folders.back()->path();
  }

  Outcome runInto(const std::filesystem::path& folder, const Options& options = {}) {
    sns.clearRequests();
    std::stop_source stop;
    Outcome outcome;
    RunSettings settings{options.baseUrl.empty() ? sns.baseUrl() : options.baseUrl, folder,
                         std::chrono::milliseconds(1), stop.get_token()};
    settings.resumeFrom = options.resumeFrom;
    RecordingObserver observer;
    observer.onProgress = [&](int position) {
      outcome.positions.push_back(position);
      if (options.stopAtPosition >= 0 && position >= options.stopAtPosition) stop.request_stop();
    };
    try {
      outcome.summary = runExport(settings, {"PHPSESSID=p"}, &observer);
    } catch (const RunFailed& failed) {
      outcome.error = failed.what();
      outcome.summary = failed.kept();
    }
    outcome.requests = sns.requestTargets();
    return outcome;
  }

  // A run cut by a connection dropped on target; the site is whole again afterwards.
  Outcome cutAt(const std::string& target) {
    sns.setDropped(target, "<html>", 1000);
    Outcome cut = runInto(newFolder());
    scriptAccount(sns, shape);
    EXPECT_TRUE(contains(cut.error, target)) << cut.error;
    return cut;
  }

  // Resumes from the cut run and checks the result against the uninterrupted run.
  // Resumes from the cut run, into folder when given, and checks the result against the
  // uninterrupted run.
  // The complete run of a chain replaced these runs, and its folder holds its export alone.
  void expectOneExportLeft(const Outcome& complete, const std::filesystem::path& folder,
                           const std::vector<std::filesystem::path>& replaced) {
    EXPECT_EQ(complete.summary.removedRuns, replaced);
    std::set<std::string> left;
    for (const auto& [name, bytes] : filesIn(folder)) left.insert(name.substr(0, name.find('/')));
    const std::string stamp = stampOf(complete.summary.document);
    EXPECT_EQ(left, (std::set<std::string>{"tavsns_" + stamp + ".txt", stamp}));
  }

  Outcome resumeAndCompare(const Outcome& cut, std::filesystem::path folder = {}) {
    EXPECT_NE(cut.error, "");
    const std::filesystem::path earlierFolder = cut.summary.document.parent_path();
    const auto earlier = filesIn(earlierFolder);
    EXPECT_EQ(earlier.count(journalOf(cut.summary.document).filename().string()), 1u);

    if (folder.empty()) folder = newFolder();
    Outcome resumed = runInto(folder, {.resumeFrom = cut.summary.document});
    EXPECT_EQ(resumed.error, "");
    expectSameOutputs(resumed, uninterrupted);
    EXPECT_EQ(resumed.requests, requestsNotHeld(uninterrupted.requests, cut.summary));
    EXPECT_EQ(resumed.positions, uninterrupted.positions);

    const ExportSummary& counts = resumed.summary;
    EXPECT_EQ(counts.reusedEntries, cut.summary.entries);
    EXPECT_EQ(counts.reusedAlbums, cut.summary.albums);
    EXPECT_EQ(counts.reusedImages, cut.summary.imagesStored);
    const ExportSummary& whole = uninterrupted.summary;
    EXPECT_EQ(
        std::tie(counts.entries, counts.comments, counts.albums, counts.pictures,
                 counts.imagesStored),
        std::tie(whole.entries, whole.comments, whole.albums, whole.pictures, whole.imagesStored));

    // The earlier run's outputs are as they were, unless the complete run went beside them and
    // removed them; the complete run has no journal left.
    const auto now = filesIn(earlierFolder);
    if (std::filesystem::equivalent(folder, earlierFolder)) {
      // The cut run last, after the runs it was itself resumed from in this folder.
      const std::vector<std::filesystem::path>& removed = resumed.summary.removedRuns;
      EXPECT_TRUE(!removed.empty() && removed.back() == cut.summary.document);
      for (const auto& entry : earlier) {
        const bool removedRun = std::any_of(removed.begin(), removed.end(), [&](const auto& doc) {
          return contains(entry.first, stampOf(doc));
        });
        EXPECT_EQ(now.count(entry.first), removedRun ? 0u : 1u) << entry.first;
      }
    } else {
      EXPECT_TRUE(resumed.summary.removedRuns.empty());
      for (const auto& [name, bytes] : earlier) {
        const auto found = now.find(name);
        EXPECT_TRUE(found != now.end() && found->second == bytes) << name;
      }
    }
    EXPECT_FALSE(std::filesystem::exists(journalOf(resumed.summary.document)));
    return resumed;
  }

  // Resumes from the cut run after the site or the machine changed: the result is what a fresh
  // run writes today.
  Outcome resumeToday(const Outcome& cut) {
    const Outcome resumed = runInto(newFolder(), {.resumeFrom = cut.summary.document});
    EXPECT_EQ(resumed.error, "");
    expectSameOutputs(resumed, runInto(newFolder()));
    return resumed;
  }

 private:
  std::vector<std::unique_ptr<TempDir>> m_folders;
};

}  // namespace

TEST_F(Resume, ARunCutByADroppedConnectionGoesOnFromItsJournal) {
  const char* const targets[] = {
      "/sns/?m=pc&a=page_fh_diary&id=3",                   // an entry's view page
      "/sns/?m=pc&a=page_fh_diary&id=4&order=asc&page=2",  // an entry's second comment page
      "/sns/img.php?filename=c3_2.jpg&m=pc",               // a diary image
      "/sns/?m=pc&a=page_fh_album_list&page=2",            // the album list
      "/sns/?m=pc&a=page_fh_album&id=2&page=2",            // an album's second picture page
      "/sns/img.php?filename=a2_3.jpg&m=pc",               // an album image
  };
  for (const char* target : targets) {
    SCOPED_TRACE(target);
    resumeAndCompare(cutAt(target));
  }
}

TEST_F(Resume, ARunStoppedGoesOnFromItsJournal) {
  // Progress positions: entries 100-199, diary images 200-299, albums 300-399, album images
  // 400-500.
  for (int position : {150, 250, 333, 450}) {
    SCOPED_TRACE(position);
    const Outcome stopped = runInto(newFolder(), {.stopAtPosition = position});
    EXPECT_EQ(stopped.error, RunStopped().what());
    resumeAndCompare(stopped);
  }
}

// A resumed run cut during its own listing leaves nothing: the earlier document is still the one
// to go on from. A resumed run cut later is resumed in turn; its journal holds what it reused.
TEST_F(Resume, AResumedRunThatIsCutIsResumedInTurn) {
  const Outcome first = cutAt("/sns/?m=pc&a=page_fh_diary&id=3");

  sns.setDropped("/sns/?m=pc&a=page_fh_diary_list&ym=2&page=1", "<li>", 1000);
  const std::filesystem::path& emptyFolder = newFolder();
  const Outcome inListing = runInto(emptyFolder, {.resumeFrom = first.summary.document});
  scriptAccount(sns, shape);
  EXPECT_TRUE(contains(inListing.error, "ym=2&page=1")) << inListing.error;
  EXPECT_TRUE(inListing.summary.document.empty());
  EXPECT_TRUE(std::filesystem::is_empty(emptyFolder));
  resumeAndCompare(first);

  sns.setDropped("/sns/?m=pc&a=page_fh_album&id=2&page=2", "<html>", 1000);
  const Outcome second = runInto(newFolder(), {.resumeFrom = first.summary.document});
  scriptAccount(sns, shape);
  EXPECT_EQ(second.summary.reusedEntries, 2);
  EXPECT_EQ(second.summary.entries, 6);
  // Beside the earlier run, in the same folder: the new run takes a stamp of its own.
  const Outcome third = resumeAndCompare(second, second.summary.document.parent_path());
  EXPECT_EQ(third.summary.reusedEntries, 6);
  EXPECT_NE(third.summary.document, second.summary.document);
  // Each reused unit is told by the run that read it from the site.
  EXPECT_EQ(third.summary.oldestReused, stampOf(first.summary.document));
  EXPECT_EQ(third.summary.newestReused, stampOf(second.summary.document));
}

// Stopped, resumed and stopped again in one folder, then resumed by a caller that names only the
// run it goes on from (a window started again): the complete run leaves no run of its chain.
TEST_F(Resume, ACompleteRunRemovesItsWholeChainFromItsFolder) {
  const Outcome first = cutAt("/sns/?m=pc&a=page_fh_diary&id=3");
  const std::filesystem::path folder = first.summary.document.parent_path();
  sns.setDropped("/sns/?m=pc&a=page_fh_album&id=2&page=2", "<html>", 1000);
  const Outcome second = runInto(folder, {.resumeFrom = first.summary.document});
  scriptAccount(sns, shape);
  ASSERT_NE(second.error, "");
  ASSERT_EQ(second.summary.document.parent_path(), folder);

  const Outcome third = resumeAndCompare(second, folder);
  expectOneExportLeft(third, folder, {first.summary.document, second.summary.document});
}

// A chain whose first run recorded nothing (cut at its first entry, a document of its opening
// bytes and a journal of its site alone): the complete run replaces it too, since each journal
// of a chain names the runs it goes on from.
TEST_F(Resume, AChainsFirstRunThatRecordedNothingIsReplacedToo) {
  const Outcome first = cutAt("/sns/?m=pc&a=page_fh_diary&id=1");
  ASSERT_EQ(first.summary.entries, 0);
  const std::filesystem::path folder = first.summary.document.parent_path();
  sns.setDropped("/sns/?m=pc&a=page_fh_diary&id=3", "<html>", 1000);
  const Outcome second = runInto(folder, {.resumeFrom = first.summary.document});
  scriptAccount(sns, shape);
  ASSERT_EQ(second.summary.entries, 2);

  const Outcome third = resumeAndCompare(second, folder);
  expectOneExportLeft(third, folder, {first.summary.document, second.summary.document});
}

// An entry deleted on the site since the cut is only in the cut export: the complete run beside
// it keeps that export, untouched, and says what it holds that the complete one does not.
TEST_F(Resume, AnExportThatHoldsWhatTheCompleteOneLacksIsKept) {
  const Outcome cut = cutAt("/sns/?m=pc&a=page_fh_album&id=2&page=2");
  const std::filesystem::path folder = cut.summary.document.parent_path();
  const auto before = filesIn(folder);
  scriptAccount(sns, {.entryIds = {1, 2, 4, 5, 6}});  // 3 had one image, a comment's photo
  const Outcome resumed = runInto(folder, {.resumeFrom = cut.summary.document});
  ASSERT_EQ(resumed.error, "");
  EXPECT_EQ(resumed.summary.reusedEntries, 5);
  EXPECT_TRUE(resumed.summary.removedRuns.empty());
  ASSERT_EQ(resumed.summary.keptRuns.size(), 1u);
  const KeptRun& kept = resumed.summary.keptRuns[0];
  EXPECT_EQ(kept.document, cut.summary.document);
  EXPECT_EQ(std::make_tuple(kept.entries, kept.albums, kept.images), std::make_tuple(1, 0, 1));
  const auto after = filesIn(folder);
  for (const auto& [name, bytes] : before) {
    const auto found = after.find(name);
    EXPECT_TRUE(found != after.end() && found->second == bytes) << name;
  }
}

// One entry removed from the site and one added since the cut: the resumed run writes today's
// entries, reusing the recorded ones that are still listed.
TEST_F(Resume, ASiteThatChangedGivesTodaysEntries) {
  const Outcome cut = cutAt("/sns/?m=pc&a=page_fh_album&id=2&page=2");
  ASSERT_EQ(cut.summary.entries, 6);

  scriptAccount(sns, {.entryIds = {1, 2, 4, 5, 6, 7}});
  const Outcome resumed = resumeToday(cut);
  EXPECT_EQ(resumed.summary.reusedEntries, 5);
  EXPECT_EQ(resumed.summary.entries, 6);

  // Of the entries' pages only the new entry's are read.
  static const std::regex entryPage(R"(a=page_(?:h_diary_edit|fh_diary)&id=(\d+))");
  std::set<std::string> entriesRead;
  for (const std::string& target : resumed.requests) {
    std::smatch match;
    if (std::regex_search(target, match, entryPage)) entriesRead.insert(match[1]);
  }
  EXPECT_EQ(entriesRead, (std::set<std::string>{"7"}));
}

// A journal cut short or changed is used up to its last intact record; an earlier image that is
// no longer complete is read again.
TEST_F(Resume, ADamagedJournalIsUsedUpToItsLastIntactRecord) {
  const Outcome cut = cutAt("/sns/img.php?filename=a2_3.jpg&m=pc");
  const std::filesystem::path journal = journalOf(cut.summary.document);
  const std::string intact = readFileBytes(journal);
  const std::filesystem::path image = cut.summary.imageFolder / "a2_1.jpg";
  const std::string imageBytes = readFileBytes(image);
  struct Case {
    const char* damage;
    std::function<void()> apply;
    int lostImages;  // -1: some entries or albums are lost as well
  } cases[] = {
      {"the last record cut short",
       [&] { writeFileBytes(journal, intact.substr(0, intact.size() - 1)); }, 1},
      {"bytes after the last record", [&] { writeFileBytes(journal, intact + "\x01\x02"); }, 0},
      {"an image file shorter than recorded", [&] { writeFileBytes(image, imageBytes.substr(1)); },
       1},
      {"an image file of the recorded size holding zeros (a power loss)",
       [&] { writeFileBytes(image, std::string(imageBytes.size(), '\0')); }, 1},
      {"an image file of the recorded size with one byte changed",
       [&] { writeFileBytes(image, "X" + imageBytes.substr(1)); }, 1},
      {"a byte changed halfway",
       [&] {
         std::string damaged = intact;
         damaged[damaged.size() / 2] ^= 0x01;
         writeFileBytes(journal, damaged);
       },
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    c.apply();
    const Outcome resumed = runInto(newFolder(), {.resumeFrom = cut.summary.document});
    writeFileBytes(journal, intact);
    writeFileBytes(image, imageBytes);
    ASSERT_EQ(resumed.error, "");
    expectSameOutputs(resumed, uninterrupted);
    if (c.lostImages >= 0) {
      EXPECT_EQ(resumed.summary.reusedEntries, cut.summary.entries);
      EXPECT_EQ(resumed.summary.reusedImages, cut.summary.imagesStored - c.lostImages);
      EXPECT_EQ(resumed.requests.size(),
                requestsNotHeld(uninterrupted.requests, cut.summary).size() + c.lostImages);
    } else {
      EXPECT_LT(resumed.summary.reusedEntries + resumed.summary.reusedAlbums,
                cut.summary.entries + cut.summary.albums);
    }
  }
}

// A journal is outside input: an entry or album record whose bytes are not one object of the
// document's shape (here with intact checksums) is read from the site again, never copied, so the
// complete document stays JSON; an image record naming a file outside its folder is not copied.
TEST_F(Resume, AForgedRecordIsReadAgainNeverCopied) {
  const Outcome cut = cutAt("/sns/img.php?filename=a2_3.jpg&m=pc");
  const std::filesystem::path journal = journalOf(cut.summary.document);
  JournalContents contents = decodeJournal(readFileBytes(journal), journal.string());
  writeFileBytes(cut.summary.imageFolder.parent_path() / "secret.txt", "secret");
  std::string forged = journalStart(contents.snsBaseUrl);
  bool entryForged = false;
  bool albumForged = false;
  for (JournalRecord& record : contents.records) {
    if (auto* entry = std::get_if<JournalEntry>(&record); entry && !entryForged) {
      entry->bytes += "]}";
      entryForged = true;
    }
    if (auto* album = std::get_if<JournalAlbum>(&record); album && !albumForged) {
      album->bytes.replace(album->bytes.find("\"cover\""), 7, "\"cover\": 0, \"x\"");
      albumForged = true;
    }
    if (auto* image = std::get_if<JournalImage>(&record)) {
      image->fileName = "../secret.txt";
      image->size = 6;
      image->crc32 = updateCrc32(0, "secret");
    }
    forged += encodeJournalRecord(record);
  }
  ASSERT_TRUE(entryForged && albumForged);
  writeFileBytes(journal, forged);

  const Outcome resumed = runInto(newFolder(), {.resumeFrom = cut.summary.document});
  ASSERT_EQ(resumed.error, "");
  expectSameOutputs(resumed, uninterrupted);
  EXPECT_EQ(resumed.summary.reusedEntries, cut.summary.entries - 1);
  EXPECT_EQ(resumed.summary.reusedAlbums, cut.summary.albums - 1);
  EXPECT_EQ(resumed.summary.reusedImages, 0);
}

// What cannot be resumed is refused before the first request, with nothing written.
TEST_F(Resume, AJournalThatDoesNotFitIsRefused) {
  const Outcome cut = cutAt("/sns/?m=pc&a=page_fh_diary&id=3");
  const std::filesystem::path document = cut.summary.document;
  const std::string other = sns.origin() + "/other/";
  std::filesystem::path foreign = document.parent_path() / "tavsns_20000101_000000.txt";
  writeFileBytes(journalOf(foreign), "{\"entries\": []}");
  // Neither waited on nor read without end.
  const std::filesystem::path fifo = document.parent_path() / "tavsns_20000101_000001.txt";
  ASSERT_EQ(::mkfifo(journalOf(fifo).c_str(), 0600), 0);
  const std::filesystem::path zeros = document.parent_path() / "tavsns_20000101_000002.txt";
  std::filesystem::create_symlink("/dev/zero", journalOf(zeros));
  const std::filesystem::path folder = document.parent_path() / "tavsns_20000101_000003.txt";
  std::filesystem::create_directory(journalOf(folder));
  const struct {
    std::filesystem::path resumeFrom;
    std::string baseUrl;
    std::string message;
  } cases[] = {
      {document, other,
       "cannot resume from " + document.string() + ": its journal was made for the SNS base URL " +
           sns.baseUrl() + ", not " + other},
      {uninterrupted.summary.document, "",
       "its journal " + journalOf(uninterrupted.summary.document).string() +
           " is missing (a run removes it once it is complete)"},
      {document.parent_path() / "notes.txt", "", "not an export document (tavsns_<stamp>.txt)"},
      {foreign, "", "journal " + journalOf(foreign).string() + " is not a journal of this program"},
      {fifo, "", "cannot read " + journalOf(fifo).string() + ": not a regular file"},
      {zeros, "", "cannot read " + journalOf(zeros).string() + ": not a regular file"},
      {folder, "", "cannot read " + journalOf(folder).string() + ": not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const std::filesystem::path& into = newFolder();
    const Outcome refused = runInto(into, {.resumeFrom = c.resumeFrom, .baseUrl = c.baseUrl});
    EXPECT_TRUE(contains(refused.error, c.message)) << refused.error;
    EXPECT_TRUE(refused.requests.empty());
    EXPECT_TRUE(std::filesystem::is_empty(into));
  }
}

// A date-time is written with the zone designator of the machine's time zone: after the zone
// changed, the recorded entries and albums are read again so that the document is today's; the
// images are still reused.
TEST_F(Resume, AfterTheTimeZoneChangedEntriesAndAlbumsAreReadAgain) {
  ScopedTimeZone zone("Asia/Tokyo");
  const Outcome cut = cutAt("/sns/img.php?filename=a2_3.jpg&m=pc");
  ScopedTimeZone::use("America/New_York");
  const Outcome resumed = resumeToday(cut);
  EXPECT_EQ(resumed.summary.reusedEntries, 0);
  EXPECT_EQ(resumed.summary.reusedAlbums, 0);
  EXPECT_EQ(resumed.summary.reusedImages, cut.summary.imagesStored);
}

// Two image URLs with one file name each have a file of their own. Resumed with today's order
// reversed, the reused entries keep the names their run gave and both files are copied. A journal
// of a version that stored both under the one name, the later body in the file, gives the URL
// whose body is not in the file a name of its own: its entry is read again, its image downloaded.
TEST_F(Resume, ImagesOfOneFileNameKeepTheirNamesAcrossAResume) {
  auto scriptDiary = [&](const std::vector<int>& order) {
    std::vector<std::string> editLinks;
    for (int id : order)
      editLinks.push_back("./?m=pc&amp;a=page_h_diary_edit&amp;id=" + std::to_string(id));
    sns.setPage("/sns/?m=pc&a=page_fh_diary_list&ym=1&page=1", monthPage(editLinks));
    sns.setPage("/sns/?m=pc&a=page_fh_diary_list&ym=1&page=2", monthPage({}));
  };
  for (int id : {101, 102}) {
    const std::string version = std::to_string(id - 100);
    const std::string entry = std::to_string(id);
    sns.setPage("/sns/?m=pc&a=page_h_diary_edit&id=" + entry,
                editPage({.imageLinks = {"./img.php?filename=same.jpg&amp;v=" + version}}));
    sns.setPage("/sns/?m=pc&a=page_fh_diary&id=" + entry,
                viewPage("2012年<br />5月6日<br />21:3" + version));
    sns.setPage("/sns/img.php?filename=same.jpg&v=" + version, "body " + version, 200,
                "image/jpeg");
  }
  sns.setPage("/sns/?m=pc&a=page_fh_diary_list",
              diaryListPage({"./?m=pc&amp;a=page_fh_diary_list&amp;ym=1"}));
  scriptDiary({101, 102});
  sns.setDropped("/sns/?m=pc&a=page_fh_album_list&page=1", "<html>", 1000);
  const Outcome cut = runInto(newFolder());
  ASSERT_EQ(cut.summary.imagesStored, 2);
  EXPECT_EQ(readFileBytes(cut.summary.imageFolder / "same.jpg"), "body 1");
  EXPECT_EQ(readFileBytes(cut.summary.imageFolder / "same~2.jpg"), "body 2");

  sns.setPage("/sns/?m=pc&a=page_fh_album_list&page=1", albumListPage({}));
  scriptDiary({102, 101});
  const std::vector<std::string> listing = {"/sns/?m=pc&a=page_fh_diary_list",
                                            "/sns/?m=pc&a=page_fh_diary_list&ym=1&page=1",
                                            "/sns/?m=pc&a=page_fh_diary_list&ym=1&page=2"};
  const Outcome resumed = runInto(newFolder(), {.resumeFrom = cut.summary.document});
  ASSERT_EQ(resumed.error, "");
  EXPECT_EQ(filesIn(resumed.summary.imageFolder), filesIn(cut.summary.imageFolder));
  const std::string document = readFileBytes(resumed.summary.document);
  EXPECT_LT(document.find("same~2.jpg"), document.find("\"same.jpg\"")) << document;
  EXPECT_EQ(resumed.summary.reusedEntries, 2);
  EXPECT_EQ(resumed.summary.reusedImages, 2);
  std::vector<std::string> expected = listing;
  expected.push_back("/sns/?m=pc&a=page_fh_album_list&page=1");
  EXPECT_EQ(resumed.requests, expected);

  // The journal and the image folder as the older version left them.
  const std::filesystem::path journal = journalOf(cut.summary.document);
  JournalContents contents = decodeJournal(readFileBytes(journal), journal.string());
  std::string older = journalStart(contents.snsBaseUrl);
  for (JournalRecord& record : contents.records) {
    if (auto* entry = std::get_if<JournalEntry>(&record))
      entry->bytes = std::regex_replace(entry->bytes, std::regex("same~2"), "same");
    if (auto* image = std::get_if<JournalImage>(&record)) image->fileName = "same.jpg";
    older += encodeJournalRecord(record);
  }
  writeFileBytes(journal, older);
  std::filesystem::rename(cut.summary.imageFolder / "same~2.jpg",
                          cut.summary.imageFolder / "same.jpg");
  scriptDiary({101, 102});
  const Outcome fromOlder = runInto(newFolder(), {.resumeFrom = cut.summary.document});
  ASSERT_EQ(fromOlder.error, "");
  EXPECT_EQ(fromOlder.summary.reusedEntries, 1);
  EXPECT_EQ(fromOlder.summary.reusedImages, 1);
  EXPECT_EQ(readFileBytes(fromOlder.summary.imageFolder / "same.jpg"), "body 1");
  EXPECT_EQ(readFileBytes(fromOlder.summary.imageFolder / "same~2.jpg"), "body 2");
  expected = listing;
  for (const char* target :
       {"/sns/?m=pc&a=page_h_diary_edit&id=102", "/sns/?m=pc&a=page_fh_diary&id=102",
        "/sns/?m=pc&a=page_fh_diary&id=102&order=asc&page=1", "/sns/img.php?filename=same.jpg&v=1",
        "/sns/?m=pc&a=page_fh_album_list&page=1"})
    expected.push_back(target);
  EXPECT_EQ(fromOlder.requests, expected);
}

// A journal written by the first format has no image checksums: its entries and albums are
// reused, its images read again, since a file of the recorded size may hold other bytes.
TEST_F(Resume, AJournalOfTheFirstFormatIsResumedWithItsImagesReadAgain) {
  const Outcome cut = cutAt("/sns/img.php?filename=a2_3.jpg&m=pc");
  const std::filesystem::path journal = journalOf(cut.summary.document);
  const JournalContents contents = decodeJournal(readFileBytes(journal), journal.string());
  writeFileBytes(journal, firstFormatJournal(contents.snsBaseUrl, contents.records));

  const Outcome resumed = runInto(newFolder(), {.resumeFrom = cut.summary.document});
  ASSERT_EQ(resumed.error, "");
  expectSameOutputs(resumed, uninterrupted);
  EXPECT_EQ(resumed.summary.reusedEntries, cut.summary.entries);
  EXPECT_EQ(resumed.summary.reusedAlbums, cut.summary.albums);
  EXPECT_EQ(resumed.summary.reusedImages, 0);
  EXPECT_EQ(resumed.summary.oldestReused, stampOf(cut.summary.document));
}

// A resumed run stopped while it copies the earlier images (before it reached the albums the
// first run recorded) leaves a journal that holds all the first one did: resuming the newest
// document asks the site for no more than resuming the first, and tells when the reused units
// were read.
TEST_F(Resume, ResumingTheNewestDocumentOfAChainReadsNothingAnyRunRecorded) {
  const Outcome first = cutAt("/sns/img.php?filename=a2_3.jpg&m=pc");
  ASSERT_GT(first.summary.albums, 0);
  const Outcome direct = resumeAndCompare(first);

  const Outcome second =
      runInto(newFolder(), {.resumeFrom = first.summary.document, .stopAtPosition = kFirstImage});
  ASSERT_EQ(second.error, RunStopped().what());
  ASSERT_EQ(second.summary.albums, 0);

  Outcome third = runInto(newFolder(), {.resumeFrom = second.summary.document});
  ASSERT_EQ(third.error, "");
  expectSameOutputs(third, uninterrupted);
  EXPECT_EQ(third.requests, direct.requests);
  EXPECT_EQ(third.summary.reusedAlbums, first.summary.albums);
  EXPECT_EQ(third.summary.reusedImages, first.summary.imagesStored);
  EXPECT_EQ(third.summary.oldestReused, stampOf(first.summary.document));
  EXPECT_EQ(third.summary.newestReused, stampOf(first.summary.document));
}

// A stop asked for while earlier images are copied ends the run before the next copy, not at
// the next request.
TEST_F(Resume, AStopIsHonouredBetweenCopiesOfEarlierImages) {
  const Outcome cut = cutAt("/sns/img.php?filename=a2_3.jpg&m=pc");
  const Outcome stopped =
      runInto(newFolder(), {.resumeFrom = cut.summary.document, .stopAtPosition = kFirstImage});
  EXPECT_EQ(stopped.error, RunStopped().what());
  EXPECT_EQ(stopped.summary.reusedImages, 1);
  EXPECT_EQ(stopped.summary.imagesStored, 1);
}
