/*
 * Tests that countExport reads a JSON export from a stream and returns how many entries, albums,
 * album pictures and non-empty album covers it holds. It returns nothing when the document has no
 * albums array or does not parse.
 */
#include "document/export_counts.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace mirebay;

namespace {

// Wraps the text in a stream, because countExport reads from an istream.
std::optional<ExportCounts> count(const std::string& text) {
  std::istringstream in(text);
  return countExport(in);
}

}  // namespace

TEST(ExportCounts, CountsEntriesAlbumsPicturesAndCovers) {
  // Comments' images and keys named like the counted ones elsewhere are not counted.
  const std::optional<ExportCounts> counts = count(R"({"entries":[
      {"subject":"日記","images":["a.jpg"],"comments":[{"images":["c.jpg"]}]},
      {"subject":"images","images":[],"comments":[]}],
    "albums":[
      {"subject":"旅","cover":"cover.jpg","images":[{"filename":"p1.jpg","description":"cover"},
                                                    {"filename":"p2.jpg","description":""}]},
      {"subject":"空","cover":"","images":[]},
      {"subject":"三","cover":"c3.jpg","images":[{"filename":"p3.jpg","description":""}]}]})");
  ASSERT_TRUE(counts);
  EXPECT_EQ(counts->entries, 2);
  EXPECT_EQ(counts->albums, 3);
  // Only the pictures inside albums count (p1, p2, p3). The entry's a.jpg and the comment's c.jpg
  // are not counted, nor is an entry whose subject happens to be "images".
  EXPECT_EQ(counts->pictures, 3);
  // Three albums but two covers: the album whose cover is the empty string is not counted, and a
  // picture described as "cover" does not add one.
  EXPECT_EQ(counts->covers, 2);
}

TEST(ExportCounts, NothingFromADocumentWithoutAlbumsOrNotWellFormed) {
  for (const char* text :
       {R"({"entries":[{"subject":"a"}]})", R"({"entries":[],"albums":[{)", "", "tavsns"}) {
    // Refused cases: entries without albums, albums cut off mid-object, empty input, and input
    // that is not JSON.
    EXPECT_FALSE(count(text)) << text;
  }
  // Empty arrays are enough for a result, which then presumably holds zeros.
  EXPECT_TRUE(count(R"({"entries":[],"albums":[]})"));
}
