// Unpacking a body whatever the boundaries of the pieces it comes in.
#include "io/content_decoder.h"

#include <gtest/gtest.h>

#include <string>

#include "fake_sns.h"

namespace mirebay {
namespace {

std::string unpacked(ContentCoding coding, const std::vector<std::string_view>& pieces,
                     std::string& problem) {
  ContentDecoder decoder(coding);
  std::string out;
  for (std::string_view piece : pieces) {
    problem = decoder.feed(piece, [&](std::string_view part) { out += part; });
    if (!problem.empty()) return out;
  }
  problem = decoder.finish();
  return out;
}

// Cut at every position, and fed a byte at a time: the same text, never cut short. The gzip body
// holds three members and a byte after them that begins no other.
TEST(ContentDecoder, EveryCutOfABodyUnpacksTheSame) {
  const std::string text = "<p>日記</p>";
  struct Case {
    const char* name;
    ContentCoding coding;
    std::string packed;
    std::string expected;
  };
  const Case cases[] = {
      {"gzip members", ContentCoding::Gzip,
       test::gzip(text) + test::gzip("") + test::gzip(text + "2") + "\x1F", text + text + "2"},
      {"zlib-wrapped deflate", ContentCoding::Deflate, test::deflated(text, true), text},
      {"raw deflate", ContentCoding::Deflate, test::deflated(text, false), text},
      {"raw deflate of nothing", ContentCoding::Deflate, test::deflated("", false), ""},
  };
  for (const Case& c : cases) {
    const std::string_view packed = c.packed;
    for (std::size_t cut = 0; cut <= packed.size(); ++cut) {
      SCOPED_TRACE(std::string(c.name) + ", cut at " + std::to_string(cut));
      std::string problem;
      EXPECT_EQ(unpacked(c.coding, {packed.substr(0, cut), packed.substr(cut)}, problem),
                c.expected);
      EXPECT_EQ(problem, "");
    }
    std::vector<std::string_view> bytes;
    for (std::size_t i = 0; i < packed.size(); ++i) bytes.push_back(packed.substr(i, 1));
    std::string problem;
    EXPECT_EQ(unpacked(c.coding, bytes, problem), c.expected) << c.name;
    EXPECT_EQ(problem, "") << c.name;
  }
}

}  // namespace
}  // namespace mirebay
