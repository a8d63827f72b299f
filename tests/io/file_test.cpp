/*
 * Tests File, the writer of one output file, against temporary folders and a small filesystem that
 * can be filled. Opening empties whatever file is at the path, and refuses a second holder of the
 * same path and anything but a regular file. The second constructor argument is a buffer size:
 * with 0 each write reaches the disk at once, otherwise bytes wait until close, so a full disk
 * shows in write or in close accordingly. keepRoomFor sets space aside that a later write on a
 * full disk cannot use until it is released.
 */
#include "io/file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "model/export_error.h"
#include "small_file_system.h"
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
  // Opening alone empties the old content, before any write.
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
  // Three bytes fit in the 4096-byte buffer, so nothing is on disk until close flushes them.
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
    // The refused opening must not empty the file; the first holder's bytes are still there.
    EXPECT_EQ(errorOf([&] { File second(path, 0); }),
              "cannot create " + path.string() + ": the file is in use by another program");
    EXPECT_EQ(readFileBytes(path), "written by the first");
  }
  // The lock goes with the first holder.
  File third(path, 0);
  // Once the first holder is destroyed, the lock is free again, and this opening empties the file
  // as usual.
  EXPECT_EQ(readFileBytes(path), "");
}

TEST(File, APathInAMissingFolderNamesThePathAndTheCause) {
  TempDir dir;
  const auto path = dir.path() / "missing" / "doc.txt";
  EXPECT_EQ(errorOf([&] { File file(path, 0); }),
            "cannot create " + path.string() + ": No such file or directory");
}

class FullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without a mounted small filesystem there is no full disk to test, so the test is skipped
    // with the reason the disk gives.
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    // After fill no space is left, so any write that reaches the disk fails.
    disk.fill();
  }
  std::filesystem::path path() const { return disk.path() / "doc.txt"; }
  std::string noSpace() const {
    return "cannot write " + path().string() + ": No space left on device";
  }

  test::SmallFileSystem disk{64 * 1024};
};

TEST_F(FullDisk, IsReportedByTheWriteWhenUnbuffered) {
  File file(path(), 0);
  // Unbuffered, the 8192 bytes go to disk at once, so the write itself throws.
  EXPECT_EQ(errorOf([&] { file.write(std::string(8192, 'x')); }), noSpace());
}

TEST_F(FullDisk, IsReportedByCloseWhenBuffered) {
  // The 32768-byte buffer holds the 8192 bytes, so the write succeeds and the failure only appears
  // when close flushes.
  File file(path(), 32768);
  file.write(std::string(8192, 'x'));
  EXPECT_EQ(errorOf([&] { file.close(); }), noSpace());
  // A failed close still leaves the file closed, and a later write is refused with its own cause.
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(errorOf([&] { file.write("x"); }),
            "cannot write " + path().string() + ": the file is closed");
}

TEST_F(FullDisk, TheDestructorClosesAFailedFileQuietly) {
  auto file = std::make_unique<File>(path(), 32768);
  file->write(std::string(8192, 'x'));
  // The destructor flushes too; that failure must not escape as an exception.
  EXPECT_NO_THROW(file.reset());
}

TEST(File, KeptRoomOutlastsAFullDisk) {
  test::SmallFileSystem disk(64 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  const auto path = disk.path() / "doc.txt";
  File file(path, 0);
  // The room is taken before the disk is filled, so it is still there afterwards.
  file.keepRoomFor(4096);
  file.write("[\"begin\"");
  disk.fill();
  // The write that does not fit writes nothing; the room kept is there for the end.
  EXPECT_NE(errorOf([&] { file.write("," + std::string(20000, 'x')); }).find("No space left"),
            std::string::npos);
  // 8 is the length of ["begin" alone: the write that failed added no bytes.
  EXPECT_EQ(file.size(), 8u);
  // Releasing the room lets the closing bytes use it.
  file.keepRoomFor(0);
  file.write(",\"end\"]");
  file.close();
  EXPECT_EQ(readFileBytes(path), "[\"begin\",\"end\"]");
}

TEST(File, TruncateCutsBackAndWritesGoOnThere) {
  TempDir dir;
  const auto path = dir.path() / "doc.txt";
  // With a 4096-byte buffer the ten bytes are still unwritten when truncate cuts to 4, so the cut
  // must reach buffered bytes as well as bytes on disk.
  for (std::size_t buffer : {0u, 4096u}) {
    File file(path, buffer);
    file.write("0123456789");
    file.truncate(4);
    EXPECT_EQ(file.size(), 4u);
    file.write("ab");
    file.close();
    // Writing goes on at the cut: 4 kept bytes plus "ab", not at the old end of 10.
    EXPECT_EQ(readFileBytes(path), "0123ab") << buffer;
  }
}

// Whatever stands under an output name, only a regular file is written, and nothing is followed.
TEST(File, OnlyARegularFileIsWrittenAndNoLinkFollowed) {
  TempDir dir;
  const auto outside = dir.path() / "outside.txt";
  writeFileBytes(outside, "not ours");
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> plant;
    const char* what;
  };
  // Each entry plants one kind of non-regular thing under the output name and gives the word the
  // error must use for it.
  const Case cases[] = {
      {"link", [&](const auto& path) { std::filesystem::create_symlink(outside, path); },
       "a symbolic link"},
      {"dangling",
       [&](const auto& path) { std::filesystem::create_symlink(dir.path() / "none", path); },
       "a symbolic link"},
      {"fifo", [](const auto& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }, "a FIFO"},
      {"folder", [](const auto& path) { std::filesystem::create_directory(path); }, "a folder"},
  };
  for (const Case& c : cases) {
    const auto path = dir.path() / c.name;
    c.plant(path);
    // Every kind is refused when the file is opened, with a message naming what is in the way.
    EXPECT_EQ(errorOf([&] { File file(path, 0); }),
              "cannot create " + path.string() + ": " + c.what +
                  " is in the way (only a regular file is written)");
  }
  // A device is refused too, even one that would take writes.
  EXPECT_EQ(errorOf([] { File file("/dev/null", 0); }),
            "cannot create /dev/null: a device is in the way (only a regular file is written)");
  // Neither link was followed: the file outside keeps its content.
  EXPECT_EQ(readFileBytes(outside), "not ours");
}

TEST(File, CreateNewRefusesAnyExistingName) {
  TempDir dir;
  writeFileBytes(dir.path() / "taken", "kept");
  // A dangling link counts as a taken name, though nothing exists where it points.
  std::filesystem::create_symlink(dir.path() / "none", dir.path() / "dangling");
  for (const char* name : {"taken", "dangling"}) {
    const auto path = dir.path() / name;
    // The constructor in CreateNew mode throws with the system's cause; createNew reports the same
    // refusal as an empty optional.
    EXPECT_EQ(errorOf([&] { File file(path, 0, File::Mode::CreateNew); }),
              "cannot create " + path.string() + ": File exists");
    EXPECT_FALSE(File::createNew(path, 0));
  }
  std::optional<File> created = File::createNew(dir.path() / "free", 0);
  ASSERT_TRUE(created);
  created->write("new");
  created->close();
  EXPECT_EQ(readFileBytes(dir.path() / "free"), "new");
  EXPECT_EQ(readFileBytes(dir.path() / "taken"), "kept");
  // The dangling link's target was not created, so CreateNew did not follow the link.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "none"));
}

}  // namespace
}  // namespace mirebay
