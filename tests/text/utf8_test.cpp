/*
 * Tests decodeUtf8, which returns its input with each ill-formed byte run replaced by the UTF-8
 * encoding of U+FFFD, and findInvalidUtf8, which returns the offset of the first ill-formed byte
 * or npos. A table of named cases pins the exact replacements, and a megabyte page checks long
 * inputs. Fixed cases check the offsets. A random-byte test cross-checks both functions against
 * isWellFormed, a separate decoder that works by code points.
 */
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace mirebay {
namespace {

using namespace std::string_literals;

// The UTF-8 encoding of U+FFFD, the replacement each ill-formed run becomes in the expected
// strings.
const std::string kFffd = "\xEF\xBF\xBD";

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::string expected;
};

// Lets gtest print a failing case by its name alone instead of its bytes, which are often
// ill-formed.
void PrintTo(const DecodeCase& decodeCase, std::ostream* out) {
  *out << decodeCase.name;
}

class DecodeUtf8Test : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeUtf8Test, ReplacesEachMaximalIllFormedSubpart) {
  EXPECT_EQ(decodeUtf8(GetParam().bytes), GetParam().expected);
}

// Expected values follow the Unicode standard's practice: one U+FFFD for a lead byte together
// with the continuation bytes that could still complete it, one for every other bad byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeUtf8Test,
    testing::Values(
        DecodeCase{"Ascii", "<a href=\"x\">", "<a href=\"x\">"},
        DecodeCase{"NulKept", "a\0b\0"s, "a\0b\0"s},
        DecodeCase{"Japanese", "日記の本文", "日記の本文"},
        DecodeCase{"SmallestAndLargestOfEachLength",
                   "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF"
                   "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
                   "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF"
                   "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
        DecodeCase{"StrayContinuationBytes",
                   "a\x80\xBF"
                   "b",
                   "a" + kFffd + kFffd + "b"},
        DecodeCase{"OverlongTwoBytes", "\xC0\xAF\xC1\xBF", kFffd + kFffd + kFffd + kFffd},
        DecodeCase{"OverlongThreeBytes", "\xE0\x80\xAF", kFffd + kFffd + kFffd},
        DecodeCase{"OverlongFourBytes", "\xF0\x8F\xBF\xBF", kFffd + kFffd + kFffd + kFffd},
        DecodeCase{"Surrogates", "\xED\xA0\x80\xED\xBF\xBF",
                   kFffd + kFffd + kFffd + kFffd + kFffd + kFffd},
        DecodeCase{"AboveLastCodePoint", "\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},
        DecodeCase{"NeverValidBytes", "\xF5\xF8\xFE\xFF", kFffd + kFffd + kFffd + kFffd},
        DecodeCase{"TruncatedAtEnd", "あ\xE3\x81", "あ" + kFffd},
        DecodeCase{"TruncatedFourBytesAtEnd", "\xF0\x9F\x98", kFffd},
        DecodeCase{"TruncatedBeforeAscii", "\xE3\x81<p>", kFffd + "<p>"},
        DecodeCase{"TruncatedBeforeLead", "\xE3\xE3\x81\x82", kFffd + "あ"},
        DecodeCase{"StandardsExample", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
                   "a" + kFffd + kFffd + kFffd + "b" + kFffd + "c" + kFffd + kFffd + "d"},
        DecodeCase{"InsideLongAsciiRun",
                   "0123456789abcdef\xFF"
                   "0123456789abcdef",
                   "0123456789abcdef" + kFffd + "0123456789abcdef"}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

TEST(DecodeUtf8Test, MegabytePageKeepsEveryValidRun) {
  std::string page;
  std::string expected;
  // Repeats the row until the page holds at least 1 MiB, so each row contributes one stray byte
  // and one truncated sequence, each replaced once.
  while (page.size() < (1 << 20)) {
    page += "<tr><td>日記のタイトル</td><td>2024年1月2日</td></tr>\r\n\xFF<b>\xE3\x81</b>";
    expected += "<tr><td>日記のタイトル</td><td>2024年1月2日</td></tr>\r\n" + kFffd + "<b>" +
                kFffd + "</b>";
  }
  EXPECT_EQ(decodeUtf8(page), expected);
  // Decoding text that is already well-formed, replacements included, must give it back unchanged.
  EXPECT_EQ(decodeUtf8(expected), expected);
}

struct InvalidCase {
  std::string text;
  std::size_t offset;
};

TEST(FindInvalidUtf8Test, ReportsTheFirstIllFormedByte) {
  const InvalidCase cases[] = {
      {"", std::string_view::npos},
      {"日記\r\n", std::string_view::npos},
      {"\0"s, std::string_view::npos},
      {"abc\x80", 3},
      {"0123456789abcdef\xC0\x80", 16},
      {"あ\xED\xA0\x80", 3},
      {"あい\xE3\x81", 6},
  };
  // Streaming c.text names the failing input in the message.
  for (const InvalidCase& c : cases) EXPECT_EQ(findInvalidUtf8(c.text), c.offset) << c.text;
}

// Checks well-formedness by decoding code points, independently of the table-driven scanner.
bool isWellFormed(std::string_view text) {
  // Indexed by sequence length, this is the smallest code point that length may encode; anything
  // lower is overlong. For example, C0 AF gives length 2 and code point 0x2F, which is below 0x80
  // and so is rejected.
  static const std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    std::uint32_t codePoint = lead;
    // Bytes below 0x80 stand alone with length 1; a continuation byte or F8..FF as a lead matches
    // no pattern and fails.
    if (lead >= 0x80) {
      if ((lead & 0xE0) == 0xC0) {
        length = 2, codePoint = lead & 0x1F;
      } else if ((lead & 0xF0) == 0xE0) {
        length = 3, codePoint = lead & 0x0F;
      } else if ((lead & 0xF8) == 0xF0) {
        length = 4, codePoint = lead & 0x07;
      } else {
        return false;
      }
      // A sequence whose lead promises more bytes than remain is truncated.
      if (i + length > text.size()) return false;
      for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return false;
        codePoint = codePoint << 6 | (next & 0x3F);
      }
      // Rejects overlong forms, values past U+10FFFF, and UTF-16 surrogates, for example ED A0 80,
      // which decodes to 0xD800.
      if (codePoint < kSmallest[length] || codePoint > 0x10FFFF ||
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
  const unsigned char kBytes[] = {'a',  '\n', 0x00, 0x7F, 0x80, 0x8F, 0x90, 0x9F,
                                  0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1,
                                  0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF4, 0xF5, 0xFF};
  // A fixed seed makes every run draw the same 20000 strings, so a failure repeats.
  std::mt19937 random(20240101);
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kBytes - 1);
  // Lengths run from 0 to 24, so the empty string is drawn too.
  std::uniform_int_distribution<std::size_t> length(0, 24);
  int wellFormedInputs = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string bytes(length(random), '\0');
    for (char& c : bytes) c = static_cast<char>(kBytes[pick(random)]);
    const std::string text = decodeUtf8(bytes);
    ASSERT_TRUE(isWellFormed(text)) << testing::PrintToString(bytes);
    // Well-formed input must pass through unchanged with no offset reported; otherwise an offset
    // must be found and at least one replacement must appear.
    if (isWellFormed(bytes)) {
      ++wellFormedInputs;
      ASSERT_EQ(text, bytes);
      ASSERT_EQ(findInvalidUtf8(bytes), std::string_view::npos);
    } else {
      ASSERT_NE(findInvalidUtf8(bytes), std::string_view::npos) << testing::PrintToString(bytes);
      ASSERT_NE(text.find(kFffd), std::string::npos);
    }
  }
  // Requires enough well-formed draws that the pass-through branch is really exercised.
  EXPECT_GT(wellFormedInputs, 100);
}

}  // namespace
}  // namespace mirebay
