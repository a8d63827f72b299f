/*
 * Checks that a fetched page is refused when its text was cut short, or when a list page looks
 * signed out. kindOf turns each requireWholePage call into a failure kind, so a table of texts can
 * be checked in one loop. Every error is also checked to name the page's URL.
 */
#include "pages/whole_page.h"

#include <gtest/gtest.h>

#include <string>

#include "model/export_error.h"
#include "pages/album_pages.h"
#include "test_text.h"

using namespace mirebay;
using namespace mirebay::test;

namespace {

const std::string kUrl = "https://sns.example.org/sns/?m=pc&a=page_fh_diary_list&ym=201205&page=2";

// Returns the kind of the ExportError thrown for text, or Other when the call returns normally, so
// Other here means the page was accepted.
FailureKind kindOf(const std::string& text) {
  try {
    requireWholePage(kUrl, text);
  } catch (const ExportError& error) {
    EXPECT_PRED2(contains, error.what(), kUrl);
    return error.kind();
  }
  return FailureKind::Other;
}

}  // namespace

TEST(RequireWholePage, APageEndsWithItsFrame) {
  struct Case {
    const char* name;
    std::string text;
    bool whole;
  };
  const Case cases[] = {
      {"a page", "<html><body><p>x</p></body></html>\n", true},
      {"capitals and a space", "<HTML><BODY></BODY></HTML >", true},
      {"a warning after the page", "<html></html>\n<b>Warning</b>: in x.php on line 3", true},
      {"cut by a fatal error",
       "<html><body><ul><li><a href=\"./?id=1\">編集</a></li>\n<br />\n<b>Fatal error</b>: "
       "Allowed memory size exhausted",
       false},
      {"cut in the middle", "<html><body><p>x</p></bo", false},
      {"empty", "", false},
      {"blank", "\r\n  \n", false},
      {"no page at all", "{\"status\": \"ok\"}", false},
      {"plain text", "Service temporarily unavailable", false},
  };
  // A page counts as whole when its closing html tag is present in any case, even with text after
  // it; empty, blank or frameless text and a page cut before that tag are IncompletePage.
  for (const Case& c : cases)
    EXPECT_EQ(kindOf(c.text), c.whole ? FailureKind::Other : FailureKind::IncompletePage) << c.name;
}

// An album list page of a session that expired shows neither albums nor the site's own link to
// the album list, even without a password field.
TEST(RequireListPage, AlbumLinksOrALinkToTheAlbumList) {
  const std::string url = "https://sns.example.org/sns/?m=pc&a=page_fh_album_list&page=1";
  EXPECT_NO_THROW(requireListPage(kAlbumList, url, "<html></html>", true));
  EXPECT_NO_THROW(requireListPage(
      kAlbumList, url, "<html><a href=\"./?m=pc&amp;a=page_fh_album_list\">アルバム</a></html>",
      false));
  const std::string expired =
      "<html><body><p>ログインの有効期限が切れました。</p><a href=\"/portal/\">ログイン</a>"
      "</body></html>";
  // With neither album links nor a link back to the album list, the page is taken as signed out,
  // not as an empty list.
  try {
    requireListPage(kAlbumList, url, expired, false);
    ADD_FAILURE() << "no error";
  } catch (const ExportError& error) {
    EXPECT_EQ(error.kind(), FailureKind::SignedOut);
    EXPECT_PRED2(contains, error.what(), url);
  }
}
