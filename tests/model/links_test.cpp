#include "model/links.h"

#include <gtest/gtest.h>

using namespace mirebay;

TEST(ResolveUrl, Table) {
  struct Case {
    const char* page;
    const char* link;
    const char* expected;
  };
  const Case cases[] = {
      {"https://example.org/sns/?m=pc&a=page_fh_diary_list",
       "https://example.org/sns/img.php?filename=a.jpg&m=pc",
       "https://example.org/sns/img.php?filename=a.jpg&m=pc"},
      {"https://example.org/sns/?m=pc&a=page_fh_diary_list", "./?m=pc&a=page_h_diary_edit&id=7",
       "https://example.org/sns/?m=pc&a=page_h_diary_edit&id=7"},
      {"https://example.org/seg/page", "./img/a.png", "https://example.org/seg/img/a.png"},
      {"https://example.org/seg/page?back=/x/y", "./a", "https://example.org/seg/a"},
      {"https://example.org/seg/page", "/img/a.png", "https://example.org/img/a.png"},
      {"https://example.org/sns/?m=pc", "/sns/img.php?filename=b.jpg",
       "https://example.org/sns/img.php?filename=b.jpg"},
      // Scheme in capitals: absolute already, unchanged.
      {"https://example.org/sns/", "HTTPS://Example.org/X", "HTTPS://Example.org/X"},
      {"https://example.org/sns/", "Http://a/b", "Http://a/b"},
      // A page URL ending with "/" is the base as it stands; "./" alone gives the base.
      {"https://example.org/sns/", "./", "https://example.org/sns/"},
      // Nothing else is done: no "../" resolved after "./", no fragment removed, no trimming.
      {"https://example.org/sns/", "./../x#f", "https://example.org/sns/../x#f"},
      {"https://example.org/sns/", "/ a ", "https://example.org/ a "},
      {"http://127.0.0.1:8080/sns/?m=pc", "/x", "http://127.0.0.1:8080/x"},
      // Other relative forms, resolved as a browser does.
      {"https://example.org/sns/?m=pc&a=b", "?a=c", "https://example.org/sns/?a=c"},
      {"https://example.org/sns/page?m=pc", "img.php?x=1", "https://example.org/sns/img.php?x=1"},
      {"https://example.org/sns/dir/page", "../x", "https://example.org/sns/x"},
      {"https://example.org/sns/", "../../../x", "https://example.org/x"},
      {"https://example.org/sns/?m=pc#top", "", "https://example.org/sns/?m=pc"},
      {"https://example.org/sns/?m=pc", "#c", "https://example.org/sns/?m=pc#c"},
      {"https://example.org/sns/", "//cdn.example.org/x", "https://cdn.example.org/x"},
      {"http://example.org/sns/", "//cdn.example.org/x", "http://cdn.example.org/x"},
      // The page's folder is read from its path alone: none is "/", a fragment holds none.
      {"https://example.org", "x", "https://example.org/x"},
      {"https://example.org?m=pc", "./x", "https://example.org/x"},
      {"https://example.org/sns/a#top/b", "x", "https://example.org/sns/x"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(resolveUrl(c.page, c.link), c.expected) << c.page << " + " << c.link;
}

TEST(ExtractImageFileName, Table) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://example.org/sns/img.php?filename=d_12_ab.jpg&w=120&h=120", "d_12_ab.jpg"},
      {"https://example.org/sns/img.php?filename=d_12_ab.jpg", ""},
      {"https://example.org/sns/img.php?FILENAME=d_12_ab.jpg&m=pc", ""},
      {"https://example.org/sns/img.php?x=1", ""},
      {"?filename=a.jpg&m=1&filename=b.jpg&", "a.jpg"},
      {"?filename=&m=1", ""},
      {"?filename=a%20b.jpg&m=pc", "a%20b.jpg"},
      {"?filename=写真.jpg&m=pc", "写真.jpg"},
  };
  for (const auto& [url, expected] : cases) EXPECT_EQ(extractImageFileName(url), expected) << url;
}

TEST(UnescapeAmp, ReplacesEveryAmpEntityOnly) {
  EXPECT_EQ(unescapeAmp("./?m=pc&amp;a=x&amp;id=7"), "./?m=pc&a=x&id=7");
  EXPECT_EQ(unescapeAmp("a&amp;amp;b"), "a&amp;b");
  EXPECT_EQ(unescapeAmp("&AMP;&lt;&"), "&AMP;&lt;&");
}

TEST(IsUnderBase, ComparesAsABrowserNormalisesUrls) {
  const std::string base = "https://sns.example.org/sns/";
  const std::pair<const char*, bool> cases[] = {
      {"https://sns.example.org/sns/?m=pc&a=page_h_home", true},
      {"HTTPS://SNS.Example.ORG/sns/", true},                // scheme and host case
      {"https://sns.example.org:443/sns/?m=pc", true},       // the default port
      {"https://user@sns.example.org/sns/", true},           // user info
      {"https://sns.example.org/%73ns/?m=pc", true},         // percent-encoding
      {"https://sns.example.org/SNS/", true},                // ASCII letters caseless
      {"https://sns.example.org:8443/sns/", false},          // another port
      {"http://sns.example.org/sns/", false},                // another scheme
      {"https://sns.example.org/portal/", false},            // outside the base
      {"https://sns.example.org/snsx/", false},              // a longer segment
      {"https://evil.example/sns.example.org/sns/", false},  // the host is compared whole
  };
  for (const auto& [url, under] : cases) EXPECT_EQ(isUnderBase(url, base), under) << url;
  EXPECT_TRUE(isUnderBase("http://127.0.0.1:80/%E4%BC%9A/x", "http://127.0.0.1/会/"));
  EXPECT_TRUE(isUnderBase("http://localhost:8080/sns/a", "http://LOCALHOST:8080/sns/"));
}

TEST(EncodeUrlForRequest, EncodesWhatABrowserEncodes) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://sns.example.org/sns/?m=pc&a=x&id=7", "https://sns.example.org/sns/?m=pc&a=x&id=7"},
      {"https://h/sns/a b.php?filename=x y.jpg&m=pc",
       "https://h/sns/a%20b.php?filename=x%20y.jpg&m=pc"},
      {"https://h/日記?q=写真", "https://h/%E6%97%A5%E8%A8%98?q=%E5%86%99%E7%9C%9F"},
      // Quotes and angle brackets anywhere; backquote and braces in the path, ' in the query.
      {"https://h/a\"<>`{}'?b\"<>`{}'", "https://h/a%22%3C%3E%60%7B%7D'?b%22%3C%3E`{}%27"},
      {"https://h/p?a=\x1B[0m\r\n\t\x7F", "https://h/p?a=%1B[0m%0D%0A%09%7F"},
      // "%" stays, so an encoded URL does not change; the fragment is not sent.
      {"https://h/a%20b?c=%41%zz#part two", "https://h/a%20b?c=%41%zz"},
      {"https://h", "https://h"},
      {"https://h?x y", "https://h?x%20y"},
  };
  for (const auto& [url, expected] : cases) {
    EXPECT_EQ(encodeUrlForRequest(url), expected) << url;
    EXPECT_EQ(encodeUrlForRequest(expected), expected) << expected;
  }
}
