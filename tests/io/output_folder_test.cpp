#include "io/output_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "model/export_error.h"
#include "temp_dir.h"

using namespace mirebay;
using namespace mirebay::test;

// An installed program lies in a system tree, and root owns those: the tree decides whoever runs
// it. A folder of the user's own (a build tree) is not a system folder; one of another user is.
TEST(OutputFolder, SystemFolders) {
  const TempDir own;
  const std::pair<std::filesystem::path, bool> cases[] = {
      {"/usr/bin", true},
      {"/usr/local/bin", true},
      {"/bin", true},
      {"/opt/mirebay/bin", true},
      {"/snap/mirebay-exporter/12/bin", true},
      {"/usr/bin/../bin", true},
      {own.path(), false},
      {own.path() / "missing", true},  // nothing to write into
  };
  for (const auto& [folder, system] : cases) EXPECT_EQ(isSystemFolder(folder), system) << folder;

  // A link from the user's folder into a system tree is judged by where it leads.
  std::filesystem::create_directory_symlink("/usr/bin", own.path() / "bin");
  EXPECT_TRUE(isSystemFolder(own.path() / "bin"));

  if (::geteuid() == 0) {
    const std::filesystem::path others = own.path() / "others";
    std::filesystem::create_directory(others);
    ASSERT_EQ(::chown(others.c_str(), 65534, 65534), 0);
    EXPECT_TRUE(isSystemFolder(others));
  } else {
    EXPECT_TRUE(isSystemFolder("/"));
  }
}

// The window's settings check and the run's check read the folder alike; /proc takes no new
// file even from root.
TEST(OutputFolder, Problems) {
  const TempDir own;
  std::ofstream(own.path() / "file.txt") << "x";
  const std::pair<std::filesystem::path, FolderProblem> cases[] = {
      {own.path(), FolderProblem::None},
      {own.path() / "missing", FolderProblem::Missing},
      {own.path() / "file.txt", FolderProblem::NotAFolder},
      {"/proc", FolderProblem::NotWritable},
  };
  for (const auto& [folder, problem] : cases) {
    EXPECT_EQ(outputFolderProblem(folder), problem) << folder;
    if (problem == FolderProblem::None)
      EXPECT_NO_THROW(checkOutputFolder(folder));
    else
      EXPECT_THROW(checkOutputFolder(folder), ExportError) << folder;
  }
  int writeError = 0;
  outputFolderProblem("/proc", &writeError);
  EXPECT_NE(writeError, 0);
}
