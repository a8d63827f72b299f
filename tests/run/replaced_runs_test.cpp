#include "run/replaced_runs.h"

#include <gtest/gtest.h>

#include "io/file.h"
#include "temp_dir.h"

using namespace mirebay;
using namespace mirebay::test;

namespace {

// The files of an export in folder: document, image folder with an image, archive and, for an
// unfinished one, its journal.
std::filesystem::path plantExport(const std::filesystem::path& folder, const std::string& stamp,
                                  bool unfinished) {
  const std::filesystem::path document = folder / ("tavsns_" + stamp + ".txt");
  writeFileBytes(document, "{");
  std::filesystem::create_directories(folder / stamp);
  writeFileBytes(folder / stamp / "photo.jpg", "jpeg");
  std::filesystem::create_directories(folder / ("tavsns_" + stamp + "_archive"));
  writeFileBytes(folder / ("tavsns_" + stamp + "_archive") / "index.html", "<html>");
  if (unfinished) writeFileBytes(folder / ("tavsns_" + stamp + ".journal"), "MBYJRNL1");
  return document;
}

bool anyFileOf(const std::filesystem::path& folder, const std::string& stamp) {
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().find(stamp) != std::string::npos) return true;
  return false;
}

}  // namespace

TEST(ReplacedRuns, RemovesOnlyUnfinishedIdleExportsOfTheFolder) {
  const TempDir output;
  const TempDir elsewhere;
  const std::filesystem::path first = plantExport(output.path(), "20240101_100000", true);
  const std::filesystem::path second = plantExport(output.path(), "20240101_110000", true);
  const std::filesystem::path complete = plantExport(output.path(), "20240101_090000", false);
  const std::filesystem::path live = plantExport(output.path(), "20240101_120000", true);
  const std::filesystem::path away = plantExport(elsewhere.path(), "20240101_100000", true);
  // Not a run's name: "tavsns_..txt" would make the image folder the output folder itself.
  writeFileBytes(output.path() / "tavsns_..txt", "{");
  writeFileBytes(output.path() / "tavsns_..journal", "MBYJRNL1");
  const std::filesystem::path dotted = output.path() / "tavsns_..txt";

  const File inUse(live, 0);  // the lock a running run holds on its document
  const auto removed =
      removeReplacedRuns(output.path(), {first, second, complete, live, away, dotted});

  EXPECT_EQ(removed, (std::vector<std::filesystem::path>{first, second}));
  EXPECT_FALSE(anyFileOf(output.path(), "20240101_100000"));
  EXPECT_FALSE(anyFileOf(output.path(), "20240101_110000"));
  for (const auto& kept : {complete, live, away, dotted})
    EXPECT_TRUE(std::filesystem::exists(kept));
  EXPECT_TRUE(std::filesystem::exists(output.path() / "20240101_090000" / "photo.jpg"));
  EXPECT_TRUE(std::filesystem::exists(output.path() / "tavsns_20240101_120000.journal"));
  EXPECT_TRUE(std::filesystem::exists(elsewhere.path() / "20240101_100000" / "photo.jpg"));
}
