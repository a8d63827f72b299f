/*
 * Tests removeReplacedRuns, which gets an output folder, a list of export documents, what their
 * journals recorded and what the complete export holds. plantExport lays down each export's files
 * by hand: the document, the image folder, the archive and, for an unfinished export, a journal.
 * After each call the tests check which documents come back as removed or kept. anyFileOf then
 * checks the folder for any file still left under that stamp.
 */
#include "run/replaced_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "io/file.h"
#include "temp_dir.h"
#include "test_text.h"

using namespace mirebay;
using namespace mirebay::test;

namespace {

// The files of an export in folder: document, image folder with an image, archive and, for an
// unfinished one, its journal.
std::filesystem::path plantExport(const std::filesystem::path& folder, const std::string& stamp,
                                  bool unfinished) {
  // Naming scheme: document "tavsns_<stamp>.txt", image folder "<stamp>", archive
  // "tavsns_<stamp>_archive". The journal has the document's name with ".journal".
  const std::filesystem::path document = folder / ("tavsns_" + stamp + ".txt");
  writeFileBytes(document, "{");
  std::filesystem::create_directories(folder / stamp);
  writeFileBytes(folder / stamp / "photo.jpg", "jpeg");
  std::filesystem::create_directories(folder / ("tavsns_" + stamp + "_archive"));
  writeFileBytes(folder / ("tavsns_" + stamp + "_archive") / "index.html", "<html>");
  // Only an unfinished export gets a journal, so a complete one differs from the rest by this file
  // alone.
  if (unfinished) writeFileBytes(folder / ("tavsns_" + stamp + ".journal"), "MBYJRNL1");
  return document;
}

// Scans only the folder's direct entries and matches the stamp anywhere in a name, so one stamp
// covers the document, image folder, archive and journal.
bool anyFileOf(const std::filesystem::path& folder, const std::string& stamp) {
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().find(stamp) != std::string::npos) return true;
  return false;
}

}  // namespace

TEST(ReplacedRuns, RemovesOnlyUnfinishedIdleExportsOfTheFolder) {
  const TempDir output;
  const TempDir elsewhere;
  // first and second are unfinished and idle, so they are the only ones expected to go.
  const std::filesystem::path first = plantExport(output.path(), "20240101_100000", true);
  const std::filesystem::path second = plantExport(output.path(), "20240101_110000", true);
  // complete has no journal, live is locked below, and away lies in another folder, so all three
  // must stay.
  const std::filesystem::path complete = plantExport(output.path(), "20240101_090000", false);
  const std::filesystem::path live = plantExport(output.path(), "20240101_120000", true);
  const std::filesystem::path away = plantExport(elsewhere.path(), "20240101_100000", true);
  // Not a run's name: "tavsns_..txt" would make the image folder the output folder itself.
  writeFileBytes(output.path() / "tavsns_..txt", "{");
  writeFileBytes(output.path() / "tavsns_..journal", "MBYJRNL1");
  const std::filesystem::path dotted = output.path() / "tavsns_..txt";

  // Held open until the test ends, so live is still locked while removeReplacedRuns runs.
  const File inUse(live, 0);  // the lock a running run holds on its document
  // With nothing recorded and an empty complete export, no export holds anything the complete one
  // lacks. Any export left here is skipped on other grounds.
  const ReplacedRuns outcome =
      removeReplacedRuns(output.path(), {first, second, complete, live, away, dotted}, {}, {});

  // Skipped documents are not reported as kept: kept is empty although four documents stay.
  EXPECT_EQ(outcome.removed, (std::vector<std::filesystem::path>{first, second}));
  EXPECT_TRUE(outcome.kept.empty());
  EXPECT_FALSE(anyFileOf(output.path(), "20240101_100000"));
  EXPECT_FALSE(anyFileOf(output.path(), "20240101_110000"));
  for (const auto& kept : {complete, live, away, dotted})
    EXPECT_TRUE(std::filesystem::exists(kept));
  EXPECT_TRUE(std::filesystem::exists(output.path() / "20240101_090000" / "photo.jpg"));
  EXPECT_TRUE(std::filesystem::exists(output.path() / "tavsns_20240101_120000.journal"));
  EXPECT_TRUE(std::filesystem::exists(elsewhere.path() / "20240101_100000" / "photo.jpg"));
}

// An unfinished export is removed only when the complete one holds all that is recorded of it:
// the entries and albums its run read (and those read by a run not replaced here, which it may
// hold too) and the images in its image folder. Otherwise it stays, with what it holds more.
TEST(ReplacedRuns, KeepsAnExportThatHoldsWhatTheCompleteOneDoesNot) {
  const std::string a = "20240101_100000";
  const std::string b = "20240101_110000";
  const TempDir probe;
  auto recordedIn = [&](const std::filesystem::path& folder) {
    ResumeSource::Recorded recorded;
    // Entries are keyed by the stamp of the run that read them. "20231231_000000" is not among the
    // replaced runs, so its e0 may be held by either export.
    recorded.entries = {{a, {"e1", "e2"}}, {b, {"e3"}}, {"20231231_000000", {"e0"}}};
    recorded.albums = {{b, {"a1"}}};
    // Images are keyed by image folder path, so they depend on the output folder passed in.
    recorded.images = {{folder / a, {"u1"}}, {folder / b, {"u2", "u3"}}};
    return recorded;
  };
  const ExportContents all{{"e0", "e1", "e2", "e3"}, {"a1"}, {"u1", "u2", "u3"}};
  // Copies all and drops one item from the member set that part points to.
  auto without = [&](std::set<std::string> ExportContents::*part, const std::string& item) {
    ExportContents contents = all;
    (contents.*part).erase(item);
    return contents;
  };
  const struct {
    const char* what;
    ExportContents complete;
    // Counts are what each kept run holds that the complete one lacks: entries, albums, images.
    // Removing e0 keeps both runs with one entry each.
    std::vector<KeptRun> kept;  // documents relative to the folder
  } cases[] = {
      {"everything", all, {}},
      {"an entry the first read", without(&ExportContents::entries, "e2"), {{a, 1, 0, 0}}},
      {"an entry of an earlier run elsewhere",
       without(&ExportContents::entries, "e0"),
       {{a, 1, 0, 0}, {b, 1, 0, 0}}},
      {"an album of the second", without(&ExportContents::albums, "a1"), {{b, 0, 1, 0}}},
      {"an image of the second", without(&ExportContents::images, "u3"), {{b, 0, 0, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Removal deletes files, so each case starts from a fresh folder.
    const TempDir output;
    const std::filesystem::path first = plantExport(output.path(), a, true);
    const std::filesystem::path second = plantExport(output.path(), b, true);
    const ReplacedRuns outcome =
        removeReplacedRuns(output.path(), {first, second}, recordedIn(output.path()), c.complete);
    std::vector<std::filesystem::path> removed;
    for (const auto& document : {first, second}) {
      // Expected kept documents are bare stamps, so they are matched as substrings of the full
      // path.
      const bool kept = std::any_of(c.kept.begin(), c.kept.end(), [&](const KeptRun& run) {
        return contains(document.string(), run.document.string());
      });
      EXPECT_EQ(std::filesystem::exists(document), kept) << document;
      // substr(7) drops the "tavsns_" prefix, leaving the stamp that anyFileOf looks for.
      EXPECT_EQ(anyFileOf(output.path(), document.stem().string().substr(7)), kept) << document;
      if (!kept) removed.push_back(document);
    }
    EXPECT_EQ(outcome.removed, removed);
    ASSERT_EQ(outcome.kept.size(), c.kept.size());
    for (std::size_t i = 0; i < c.kept.size(); ++i) {
      EXPECT_TRUE(contains(outcome.kept[i].document.string(), c.kept[i].document.string()));
      EXPECT_EQ(std::tie(outcome.kept[i].entries, outcome.kept[i].albums, outcome.kept[i].images),
                std::tie(c.kept[i].entries, c.kept[i].albums, c.kept[i].images));
    }
  }
}
