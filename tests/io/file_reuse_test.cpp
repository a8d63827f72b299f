#include "io/file_reuse.h"

#include <gtest/gtest.h>

#include "temp_dir.h"
#include "test_text.h"

using namespace mirebay;
using namespace mirebay::test;

// A large file is read piece by piece, and a stop asked for meanwhile ends the reading at the
// next piece instead of after the whole file.
TEST(FileReuse, ReadsInPiecesAndStopsBetweenThem) {
  TempDir folder;
  const std::filesystem::path file = folder.path() / "large.jpg";
  std::string bytes(4 << 20, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
  writeFileBytes(file, bytes);

  std::string read;
  int pieces = 0;
  readInPieces(file, [&](std::string_view piece) {
    read += piece;
    ++pieces;
  });
  EXPECT_EQ(read, bytes);
  EXPECT_GT(pieces, 1);

  std::stop_source stop;
  read.clear();
  EXPECT_THROW(readInPieces(
                   file,
                   [&](std::string_view piece) {
                     read += piece;
                     stop.request_stop();
                   },
                   stop.get_token()),
               RunStopped);
  EXPECT_EQ(read, bytes.substr(0, read.size()));
  EXPECT_LT(read.size(), bytes.size() / 4);
}
