#include "pages/diary_list_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/export_error.h"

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

// The diary list shows month links, or at least the site's link to the diary list; a sign-in
// step that only mentions the diary list's address (to go back there) is no diary list.
TEST(RequireDiaryList, MonthLinksOrALinkToTheDiaryList) {
  const std::string listUrl = "https://sns.example.org/sns/?m=pc&a=page_fh_diary_list";
  const std::pair<std::string, bool> cases[] = {
      {"<li><a href=\"./?m=pc&amp;a=page_fh_diary_list&amp;ym=1\">2012年5月の一覧</a></li>", true},
      {"<ul><li><A HREF='./?m=pc&amp;a=page_fh_diary_list'>日記</A></li></ul>", true},
      {"<a href=\"/sns/?a=page_fh_diary_list&m=pc#top\">日記</a>", true},
      {"<a href=\"./?m=pc&amp;a=page_fh_diary_list_old\">日記</a>", false},
      {"<a href=\"./?m=pc&amp;back=a=page_fh_diary_list\">戻る</a>", false},
      {"<form method=\"post\" action=\"./?m=pc&amp;a=page_fh_diary_list\">"
       "<input type=\"hidden\" name=\"next\" value=\"a=page_fh_diary_list\"></form>",
       false},
      {"<!-- <a href=\"./?m=pc&amp;a=page_fh_diary_list\">日記</a> -->", false},
      {"", false},
  };
  for (const auto& [page, isList] : cases) {
    const std::vector<std::string> months = parseMonthLinks(listUrl, page);
    if (isList) {
      EXPECT_NO_THROW(requireDiaryList(listUrl, page, months)) << page;
    } else {
      EXPECT_THROW(requireDiaryList(listUrl, page, months), ExportError) << page;
    }
  }
}
