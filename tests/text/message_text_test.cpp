#include "text/message_text.h"

#include <gtest/gtest.h>

#include <string>

#include "text/utf8.h"

using namespace mirebay;

TEST(ForMessage, EscapesControlCharactersAndShortensLongText) {
  using namespace std::string_literals;
  const std::pair<std::string, std::string> cases[] = {
      {"https://h/p?a=1", "https://h/p?a=1"},
      {"日記 ＆ 写真", "日記 ＆ 写真"},
      {"\x1B[2J\r\nerror: forged\t\x7F", "\\x1B[2J\\x0D\\x0Aerror: forged\\x09\\x7F"},
      {"a\0b"s, "a\\x00b"},
      {"csi\xC2\x9B"
       "31m nel\xC2\x85 nbsp\xC2\xA0",
       "csi\\u009B31m nel\\u0085 nbsp\xC2\xA0"},
      // A file name in another encoding: each byte that is no UTF-8 escaped, a lone C1 too.
      {"lone\x9B"
       "31m \xE6\x97 \xFF日記",
       "lone\\x9B31m \\xE6\\x97 \\xFF日記"},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(forMessage(text), expected) << text;
    EXPECT_EQ(forTerminal(text), expected) << text;
    EXPECT_EQ(forTerminal(expected), expected) << text;  // escaped text passes unchanged
  }
  EXPECT_EQ(forTerminal(std::string(100000, 'q')), std::string(100000, 'q'));

  // Cut in the middle, never inside a character, saying how much was left out.
  const std::string longText = "https://h/" + std::string(100000, 'q') + "日記の最後";
  const std::string shown = forMessage(longText, 60);
  EXPECT_EQ(shown.rfind("https://h/qqq", 0), 0u) << shown;
  EXPECT_NE(shown.find(" bytes left out "), std::string::npos) << shown;
  EXPECT_EQ(shown.substr(shown.size() - 15), "日記の最後") << shown;
  EXPECT_LT(shown.size(), 120u);
  const std::string japanese = std::string(100, 'x') + "日記の一覧と写真の一覧";
  for (std::size_t cut = 20; cut < 40; ++cut)
    EXPECT_EQ(findInvalidUtf8(forMessage(japanese, cut)), std::string::npos) << cut;
}
