/*
 * Tests TFile. Opening truncates an existing file, a buffer size of 0 writes through at once, and
 * a positive size holds bytes until Close. A second open of a held path is refused. Failures raise
 * TExportError naming the path and the cause, while the destructor closes without throwing.
 */
#include "File.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "ExportError.h"
#include "TempDir.h"

namespace mirebay {
namespace {

using test::ReadFileBytes;
using test::TTempDir;
using test::WriteFileBytes;

// Returns the message of a TExportError, or "(no error)" if the action throws none; any other
// exception passes through.
std::string ErrorOf(const std::function<void()>& AAction) {
  try {
    AAction();
  } catch (const TExportError& error) {
    return error.what();
  }
  return "(no error)";
}

TEST(File, ReplacesAnExistingFile) {
  TTempDir dir;
  const auto path = dir.Path() / "doc.txt";
  WriteFileBytes(path, "an older and longer content");
  TFile file(path, 0);
  EXPECT_EQ(ReadFileBytes(path), "");
  file.Write("new");
  file.Close();
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(ReadFileBytes(path), "new");
}

TEST(File, UnbufferedWritesReachTheFileAtOnceBufferedOnesAtClose) {
  TTempDir dir;
  TFile unbuffered(dir.Path() / "a.txt", 0);
  unbuffered.Write("abc");
  EXPECT_EQ(ReadFileBytes(dir.Path() / "a.txt"), "abc");

  TFile buffered(dir.Path() / "b.txt", 4096);
  buffered.Write("abc");
  EXPECT_EQ(ReadFileBytes(dir.Path() / "b.txt"), "");
  buffered.Close();
  EXPECT_EQ(ReadFileBytes(dir.Path() / "b.txt"), "abc");
}

TEST(File, ASecondHolderIsRefusedAndTheFileLeftUntouched) {
  TTempDir dir;
  const auto path = dir.Path() / "doc.txt";
  {
    TFile first(path, 0);
    first.Write("written by the first");
    // The refused open does not truncate the file: the first holder's bytes are still there
    // afterwards.
    EXPECT_EQ(ErrorOf([&] { TFile second(path, 0); }),
              "cannot create " + path.string() + ": the file is in use by another program");
    EXPECT_EQ(ReadFileBytes(path), "written by the first");
  }
  // The lock goes with the first holder.
  TFile third(path, 0);
  EXPECT_EQ(ReadFileBytes(path), "");
}

TEST(File, APathInAMissingFolderNamesThePathAndTheCause) {
  TTempDir dir;
  const auto path = dir.Path() / "missing" / "doc.txt";
  EXPECT_EQ(ErrorOf([&] { TFile file(path, 0); }),
            "cannot create " + path.string() + ": No such file or directory");
}

TEST(File, AFullDiskIsReportedByTheWriteWhenUnbuffered) {
  TFile file("/dev/full", 0);
  EXPECT_EQ(ErrorOf([&] { file.Write("x"); }), "cannot write /dev/full: No space left on device");
}

TEST(File, AFullDiskIsReportedByCloseWhenBuffered) {
  TFile file("/dev/full", 4096);
  file.Write("x");
  EXPECT_EQ(ErrorOf([&] { file.Close(); }), "cannot write /dev/full: No space left on device");
  EXPECT_FALSE(file.IsOpen());
  // After Close, even a failed one, a write is refused with its own message instead of the disk
  // error.
  EXPECT_EQ(ErrorOf([&] { file.Write("x"); }), "cannot write /dev/full: the file is closed");
}

TEST(File, TheDestructorClosesAFailedFileQuietly) {
  auto file = std::make_unique<TFile>("/dev/full", 4096);
  file->Write("x");
  EXPECT_NO_THROW(file.reset());
}

}  // namespace
}  // namespace mirebay
