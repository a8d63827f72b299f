#include "pages/diary_list_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace mirebay;

namespace {

const std::string kMonthUrl = "https://sns.example.org/sns/?m=pc&a=page_fh_diary_list&ym=201205";

}  // namespace

// A month page squeezed onto one line of a megabyte: every link is read, in one pass.
TEST(ParseEditLinks, AMegabyteLineOfLinks) {
  std::string line;
  std::vector<std::string> expected;
  std::string others;
  for (int i = 0; line.size() < (1 << 20); ++i) {
    const std::string id = std::to_string(i);
    line += "<a href=\"./?m=pc&amp;a=page_h_diary_edit&amp;id=" + id + "\">編集</a> ";
    expected.push_back("https://sns.example.org/sns/?m=pc&a=page_h_diary_edit&id=" + id);
    others += "<a href=\"./?m=pc&amp;a=page_fh_diary&amp;id=" + id + "\">日記</a> ";
  }
  ASSERT_GE(expected.size(), 16000u);
  EXPECT_EQ(parseEditLinks(kMonthUrl, line), expected);
  EXPECT_TRUE(parseEditLinks(kMonthUrl, others).empty());
  EXPECT_TRUE(parseMonthLinks(kMonthUrl, others + line).empty());
}
