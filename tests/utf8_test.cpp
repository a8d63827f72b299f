/*
 * Tests DecodeUtf8, which turns bytes into well-formed UTF-8 by putting U+FFFD in place of
 * ill-formed parts, and FindInvalidUtf8, which gives the byte offset of the first ill-formed byte
 * or npos. Fixed cases pin how many replacement characters each bad sequence yields. A megabyte
 * page checks long mixed input. A random test checks both functions against IsWellFormed, a
 * separate decoder written out code point by code point.
 */
#include "Utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace mirebay {
namespace {

using namespace std::string_literals;

// U+FFFD as its three UTF-8 bytes; each expected replacement appends one copy.
const std::string KFffd = "\xEF\xBF\xBD";

struct TDecodeCase {
  const char* Name;
  std::string Bytes;
  std::string Expected;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const TDecodeCase& ACase, std::ostream* AOut) {
  *AOut << ACase.Name;
}

class DecodeUtf8Test : public testing::TestWithParam<TDecodeCase> {};

TEST_P(DecodeUtf8Test, ReplacesEachMaximalIllFormedSubpart) {
  EXPECT_EQ(DecodeUtf8(GetParam().Bytes), GetParam().Expected);
}

// Expected values follow the Unicode standard's practice: one U+FFFD for a lead byte together
// with the continuation bytes that could still complete it, one for every other bad byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeUtf8Test,
    testing::Values(
        TDecodeCase{"Ascii", "<a href=\"x\">", "<a href=\"x\">"},
        TDecodeCase{"NulKept", "a\0b\0"s, "a\0b\0"s},
        TDecodeCase{"Japanese", "日記の本文", "日記の本文"},
        TDecodeCase{"SmallestAndLargestOfEachLength",
                    "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF"
                    "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
                    "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF"
                    "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
        TDecodeCase{"StrayContinuationBytes",
                    "a\x80\xBF"
                    "b",
                    "a" + KFffd + KFffd + "b"},
        TDecodeCase{"OverlongTwoBytes", "\xC0\xAF\xC1\xBF", KFffd + KFffd + KFffd + KFffd},
        TDecodeCase{"OverlongThreeBytes", "\xE0\x80\xAF", KFffd + KFffd + KFffd},
        TDecodeCase{"OverlongFourBytes", "\xF0\x8F\xBF\xBF", KFffd + KFffd + KFffd + KFffd},
        TDecodeCase{"Surrogates", "\xED\xA0\x80\xED\xBF\xBF",
                    KFffd + KFffd + KFffd + KFffd + KFffd + KFffd},
        TDecodeCase{"AboveLastCodePoint", "\xF4\x90\x80\x80", KFffd + KFffd + KFffd + KFffd},
        TDecodeCase{"NeverValidBytes", "\xF5\xF8\xFE\xFF", KFffd + KFffd + KFffd + KFffd},
        TDecodeCase{"TruncatedAtEnd", "あ\xE3\x81", "あ" + KFffd},
        TDecodeCase{"TruncatedFourBytesAtEnd", "\xF0\x9F\x98", KFffd},
        TDecodeCase{"TruncatedBeforeAscii", "\xE3\x81<p>", KFffd + "<p>"},
        TDecodeCase{"TruncatedBeforeLead", "\xE3\xE3\x81\x82", KFffd + "あ"},
        TDecodeCase{"StandardsExample", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
                    "a" + KFffd + KFffd + KFffd + "b" + KFffd + "c" + KFffd + KFffd + "d"},
        TDecodeCase{"InsideLongAsciiRun",
                    "0123456789abcdef\xFF"
                    "0123456789abcdef",
                    "0123456789abcdef" + KFffd + "0123456789abcdef"}),
    [](const testing::TestParamInfo<TDecodeCase>& AInfo) { return AInfo.param.Name; });

// Each repeat holds a lone 0xFF and a truncated three-byte sequence between tags. Decoding the
// expected text again must change nothing, because the replacements themselves are well-formed.
TEST(DecodeUtf8Test, MegabytePageKeepsEveryValidRun) {
  std::string page;
  std::string expected;
  // 1 << 20 is 1,048,576 bytes; the loop stops after the first repeat that reaches it.
  while (page.size() < (1 << 20)) {
    page += "<tr><td>日記のタイトル</td><td>2024年1月2日</td></tr>\r\n\xFF<b>\xE3\x81</b>";
    expected += "<tr><td>日記のタイトル</td><td>2024年1月2日</td></tr>\r\n" + KFffd + "<b>" +
                KFffd + "</b>";
  }
  EXPECT_EQ(DecodeUtf8(page), expected);
  EXPECT_EQ(DecodeUtf8(expected), expected);
}

struct TInvalidCase {
  std::string Text;
  std::size_t Offset;
};

// Offsets count bytes, not characters: "あい" is six bytes, so the truncated sequence after it is at
// 6. An embedded NUL is valid UTF-8.
TEST(FindInvalidUtf8Test, ReportsTheFirstIllFormedByte) {
  const TInvalidCase cases[] = {
      {"", std::string_view::npos},
      {"日記\r\n", std::string_view::npos},
      {"\0"s, std::string_view::npos},
      {"abc\x80", 3},
      {"0123456789abcdef\xC0\x80", 16},
      {"あ\xED\xA0\x80", 3},
      {"あい\xE3\x81", 6},
  };
  for (const TInvalidCase& c : cases) EXPECT_EQ(FindInvalidUtf8(c.Text), c.Offset) << c.Text;
}

// Checks well-formedness by decoding code points, independently of the table-driven scanner.
bool IsWellFormed(std::string_view AText) {
  // The smallest code point each length may carry, indexed by length; a smaller value is overlong.
  // For example, C0 AF decodes to 0x2F, below 0x80.
  static const std::uint32_t KSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  for (std::size_t i = 0; i < AText.size();) {
    const auto lead = static_cast<unsigned char>(AText[i]);
    std::size_t length = 1;
    std::uint32_t codePoint = lead;
    if (lead >= 0x80) {
      // The lead's high bits give the length. Continuation bytes 80–BF and leads F8–FF match no
      // mask and fall to the rejection below.
      if ((lead & 0xE0) == 0xC0) {
        length = 2, codePoint = lead & 0x1F;
      } else if ((lead & 0xF0) == 0xE0) {
        length = 3, codePoint = lead & 0x0F;
      } else if ((lead & 0xF8) == 0xF0) {
        length = 4, codePoint = lead & 0x07;
      } else {
        return false;
      }
      // A sequence cut off by the end of the text is ill-formed.
      if (i + length > AText.size()) return false;
      for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(AText[i + k]);
        if ((next & 0xC0) != 0x80) return false;
        // Each continuation adds six bits. E3 81 82 gives 0x3, then 0xC1, then 0x3042.
        codePoint = codePoint << 6 | (next & 0x3F);
      }
      // Also rejects values above U+10FFFF and surrogates. F4 90 80 80 decodes to 0x110000 and
      // fails here.
      if (codePoint < KSmallest[length] || codePoint > 0x10FFFF ||
          (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        return false;
      }
    }
    i += length;
  }
  return true;
}

TEST(DecodeUtf8Test, RandomBytesDecodeToWellFormedText) {
  // Bytes near every boundary of the encoding, so that most strings hold both kinds.
  const unsigned char KBytes[] = {'a',  '\n', 0x00, 0x7F, 0x80, 0x8F, 0x90, 0x9F,
                                  0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1,
                                  0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF4, 0xF5, 0xFF};
  // A fixed seed makes every run draw the same 20,000 strings, so a failure can be repeated.
  std::mt19937 random(20240101);
  std::uniform_int_distribution<std::size_t> pick(0, sizeof KBytes - 1);
  // Lengths 0 to 24; the empty string counts as well-formed.
  std::uniform_int_distribution<std::size_t> length(0, 24);
  int wellFormedInputs = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string bytes(length(random), '\0');
    for (char& c : bytes) c = static_cast<char>(KBytes[pick(random)]);
    const std::string text = DecodeUtf8(bytes);
    ASSERT_TRUE(IsWellFormed(text)) << testing::PrintToString(bytes);
    if (IsWellFormed(bytes)) {
      ++wellFormedInputs;
      ASSERT_EQ(text, bytes);
      ASSERT_EQ(FindInvalidUtf8(bytes), std::string_view::npos);
    } else {
      ASSERT_NE(FindInvalidUtf8(bytes), std::string_view::npos) << testing::PrintToString(bytes);
      // Ill-formed input must yield at least one replacement character.
      ASSERT_NE(text.find(KFffd), std::string::npos);
    }
  }
  // Unless enough random inputs are well-formed, the unchanged-output branch would go almost
  // untested.
  EXPECT_GT(wellFormedInputs, 100);
}

}  // namespace
}  // namespace mirebay
