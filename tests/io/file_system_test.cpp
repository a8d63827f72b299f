/*
 * Tests the filesystem helpers against a real temporary folder. They cover listing the regular
 * files in a folder, telling a file from a link to it, comparing paths by what they lead to,
 * removing without throwing, and asking for free space.
 */
#include "io/file_system.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "temp_dir.h"

namespace mirebay {
namespace {

namespace fs = std::filesystem;

// Links count as what they lead to in a listing, and as links when a file itself is asked for.
TEST(FileSystem, RegularFilesAndLinksToThem) {
  test::TempDir folder;
  test::writeFileBytes(folder.path() / "a.txt", "a");
  fs::create_directory(folder.path() / "sub");
  fs::create_symlink(folder.path() / "a.txt", folder.path() / "link.txt");
  // The link points at a name that is never created: it is left out of the listing, and pathExists
  // reports false for it, so pathExists looks through links.
  fs::create_symlink(folder.path() / "gone", folder.path() / "dangling.txt");

  std::vector<std::string> names = regularFileNames(folder.path());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "link.txt"}));
  // A folder that does not exist gives an empty list rather than an error.
  EXPECT_TRUE(regularFileNames(folder.path() / "missing").empty());

  EXPECT_TRUE(isRegularFileItself(folder.path() / "a.txt"));
  EXPECT_FALSE(isRegularFileItself(folder.path() / "link.txt"));
  EXPECT_FALSE(isRegularFileItself(folder.path() / "sub"));
  EXPECT_FALSE(pathExists(folder.path() / "dangling.txt"));
  // "sub/.." reaches the folder itself, so the comparison is by the file reached, not by the path
  // text.
  EXPECT_TRUE(isSameFile(folder.path() / "sub" / "..", folder.path()));
  // Two equal paths to nothing are not the same file: a missing path never matches, even itself.
  EXPECT_FALSE(isSameFile(folder.path() / "missing", folder.path() / "missing"));
}

TEST(FileSystem, QuietRemovalsLeaveWhatTheyCannotRemove) {
  test::TempDir folder;
  fs::create_directories(folder.path() / "tree" / "deep");
  test::writeFileBytes(folder.path() / "tree" / "deep" / "x", "x");
  // Failures come back as false rather than exceptions; a folder with content is only removed by
  // removeTreeQuietly.
  EXPECT_FALSE(removeQuietly(folder.path() / "tree"));  // not empty
  EXPECT_FALSE(removeQuietly(folder.path() / "missing"));
  removeTreeQuietly(folder.path() / "tree");
  EXPECT_FALSE(pathExists(folder.path() / "tree"));
  EXPECT_TRUE(availableSpace(folder.path()).has_value());
  EXPECT_FALSE(availableSpace(folder.path() / "missing").has_value());
}

}  // namespace
}  // namespace mirebay
