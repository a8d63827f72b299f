#include "site_address.h"

#include <gtest/gtest.h>

namespace mirebay::test {
namespace {

// What a person pastes names the site; only what cannot be it is refused, with the reason.
TEST(SiteAddressTest, TakesTheSiteOutOfWhatIsPasted) {
  struct Case {
    const char* typed;
    const char* base;     // empty: refused
    const char* changed;  // a piece of the note, or of the reason for a refusal
  };
  const Case cases[] = {
      {"https://sns.example.org/sns/", "https://sns.example.org/sns/", ""},
      {"  http://127.0.0.1:8080/sns/ ", "http://127.0.0.1:8080/sns/", ""},
      {"https://sns.example.org/sns/index.php?a=page_h_home", "https://sns.example.org/sns/",
       "ページの部分（index.php?a=page_h_home）を除きました"},
      {"https://sns.example.org/sns/?m=pc&a=page_fh_diary_list", "https://sns.example.org/sns/",
       "ページの部分（?m=pc&a=page_fh_diary_list）を除きました"},
      {"https://sns.example.org/sns/diary/2024/", "https://sns.example.org/sns/",
       "ページの部分（diary/2024/）"},
      {"https://sns.example.org/sns", "https://sns.example.org/sns/", "最後の「/」を補いました"},
      {"sns.example.org/sns", "https://sns.example.org/sns/",
       "https:// を補いました、最後の「/」を補いました"},
      {"HTTPS://sns.example.org/日記/", "HTTPS://sns.example.org/日記/", ""},
      {"", "", "SNS のアドレスを入れてください"},
      {"sns.example.org", "", "SNS の場所（例: /sns/）"},
      {"https://sns.example.org/", "", "SNS の場所（例: /sns/）"},
      {"https://sns.example.org/index.php?a=page_h_home", "", "サイトのトップにあるページ"},
      {"https://sns.example.org/top.html", "", "サイトのトップにあるページ"},
      {"ftp://sns.example.org/sns/", "", "https:// か http:// で始めて"},
      {"https://sns example.org/sns/", "", "サイトの名前"},
      {"https://sns.example.org:x/sns/", "", "ポート番号"},
  };
  for (const Case& c : cases) {
    const SiteAddress site = siteAddressFrom(QString::fromUtf8(c.typed));
    EXPECT_EQ(site.base.toStdString(), c.base) << c.typed;
    if (*c.base) {
      EXPECT_TRUE(site.problem.isEmpty()) << c.typed << ": " << site.problem.toStdString();
      EXPECT_TRUE(site.changed.contains(QString::fromUtf8(c.changed)))
          << site.changed.toStdString();
      // The note names what is used, so that the person sees it.
      EXPECT_EQ(site.changed.startsWith(site.base), *c.changed != '\0') << c.typed;
    } else {
      EXPECT_TRUE(site.problem.contains(QString::fromUtf8(c.changed)))
          << c.typed << ": " << site.problem.toStdString();
    }
  }
}

}  // namespace
}  // namespace mirebay::test
