#include "io/file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "model/export_error.h"
#include "temp_dir.h"
#include "test_text.h"

namespace mirebay {
namespace {

using test::errorOf;
using test::readFileBytes;
using test::TempDir;
using test::writeFileBytes;

TEST(File, ReplacesAnExistingFile) {
  TempDir dir;
  const auto path = dir.path() / "doc.txt";
  writeFileBytes(path, "an older and longer content");
  File file(path, 0);
  EXPECT_EQ(readFileBytes(path), "");
  file.write("new");
  file.close();
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(readFileBytes(path), "new");
}

TEST(File, UnbufferedWritesReachTheFileAtOnceBufferedOnesAtClose) {
  TempDir dir;
  File unbuffered(dir.path() / "a.txt", 0);
  unbuffered.write("abc");
  EXPECT_EQ(readFileBytes(dir.path() / "a.txt"), "abc");

  File buffered(dir.path() / "b.txt", 4096);
  buffered.write("abc");
  EXPECT_EQ(readFileBytes(dir.path() / "b.txt"), "");
  buffered.close();
  EXPECT_EQ(readFileBytes(dir.path() / "b.txt"), "abc");
}

TEST(File, ASecondHolderIsRefusedAndTheFileLeftUntouched) {
  TempDir dir;
  const auto path = dir.path() / "doc.txt";
  {
    File first(path, 0);
    first.write("written by the first");
    EXPECT_EQ(errorOf([&] { File second(path, 0); }),
              "cannot create " + path.string() + ": the file is in use by another program");
    EXPECT_EQ(readFileBytes(path), "written by the first");
  }
  // The lock goes with the first holder.
  File third(path, 0);
  EXPECT_EQ(readFileBytes(path), "");
}

TEST(File, APathInAMissingFolderNamesThePathAndTheCause) {
  TempDir dir;
  const auto path = dir.path() / "missing" / "doc.txt";
  EXPECT_EQ(errorOf([&] { File file(path, 0); }),
            "cannot create " + path.string() + ": No such file or directory");
}

TEST(File, AFullDiskIsReportedByTheWriteWhenUnbuffered) {
  File file("/dev/full", 0);
  EXPECT_EQ(errorOf([&] { file.write("x"); }), "cannot write /dev/full: No space left on device");
}

TEST(File, AFullDiskIsReportedByCloseWhenBuffered) {
  File file("/dev/full", 4096);
  file.write("x");
  EXPECT_EQ(errorOf([&] { file.close(); }), "cannot write /dev/full: No space left on device");
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(errorOf([&] { file.write("x"); }), "cannot write /dev/full: the file is closed");
}

TEST(File, TheDestructorClosesAFailedFileQuietly) {
  auto file = std::make_unique<File>("/dev/full", 4096);
  file->write("x");
  EXPECT_NO_THROW(file.reset());
}

}  // namespace
}  // namespace mirebay
