#include "text/utf8_stream.h"

#include <gtest/gtest.h>

#include <string>

#include "text/utf8.h"

namespace mirebay {
namespace {

using namespace std::string_literals;

// Whatever the pieces, the text is what decoding the whole gives: split at every point, and byte
// by byte, across well-formed, cut and ill-formed sequences of every length.
TEST(Utf8Stream, DecodesAsTheWholeDoesWhereverThePiecesEnd) {
  const std::string texts[] = {
      "日記\xE3\x81\x82 and ascii"s,
      "\xF0\x9F\x98\x80\xF0\x9F\x98\xE3\x81\xC3\xA9\xFF\x80\x80\x80\x80\xE0\x80\xED\xA0\x80"s,
      "\xF4\x90\x80\x80\xC0\xAF\xF5\xE3\x81"s,  // ends inside a sequence
      "\xE3"s,
  };
  for (const std::string& text : texts) {
    const std::string whole = decodeUtf8(text);
    for (std::size_t split = 0; split <= text.size(); ++split) {
      Utf8Stream stream(1 << 20);
      ASSERT_TRUE(stream.append(std::string_view(text).substr(0, split)));
      ASSERT_TRUE(stream.append(std::string_view(text).substr(split)));
      ASSERT_TRUE(stream.finish());
      EXPECT_EQ(stream.take(), whole) << "split at " << split;
    }
    Utf8Stream bytewise(1 << 20);
    for (char byte : text) ASSERT_TRUE(bytewise.append(std::string_view(&byte, 1)));
    ASSERT_TRUE(bytewise.finish());
    EXPECT_EQ(bytewise.take(), whole);
  }
}

// The limit holds for the text, which grows to three times the bytes where each is ill-formed,
// and the text's buffer never grows past it.
TEST(Utf8Stream, TheTextAndItsBufferStayWithinTheLimit) {
  Utf8Stream valid(1000);
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(valid.append(std::string(10, 'a')));
  EXPECT_FALSE(valid.append("a"));
  ASSERT_TRUE(valid.finish());
  const std::string text = valid.take();
  EXPECT_EQ(text, std::string(1000, 'a'));
  EXPECT_LE(text.capacity(), 1000u);

  Utf8Stream invalid(1000);
  EXPECT_TRUE(invalid.append(std::string(333, '\xFF')));
  EXPECT_FALSE(invalid.append("\xFF"));
  Utf8Stream cut(3);
  EXPECT_TRUE(cut.append("a\xE3\x81"));
  EXPECT_FALSE(cut.finish());  // "a" and U+FFFD
}

}  // namespace
}  // namespace mirebay
