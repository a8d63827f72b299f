// The encoding a page's first bytes declare, found as a browser's prescan finds it.
#include "text/meta_charset.h"

#include <gtest/gtest.h>

#include <string>

namespace mirebay {
namespace {

// Each case pairs the head of a page with the label metaCharset is expected to return: lowercased
// as written, with no alias resolved, so "Shift_JIS" comes back as "shift_jis" and "x-sjis" stays
// "x-sjis". An empty label means no declaration was found.
TEST(MetaCharset, FindsWhatABrowserFindsWhateverTheMarkup) {
  struct Case {
    const char* name;
    std::string head;
    std::string label;
  };
  // Several cases hide a real declaration inside a comment, another tag's quoted attribute, a
  // processing instruction or a longer tag name such as "metadata". Only the declaration after it
  // counts. An empty charset is passed over for the next meta, and a tag the input ends inside
  // declares nothing.
  const Case cases[] = {
      {"charset attribute", "<html><head><meta charset=\"Shift_JIS\">", "shift_jis"},
      {"capitals, no quotes", "<HTML><META CHARSET=EUC-JP>", "euc-jp"},
      {"slash before the attribute", "<meta/charset='x-sjis'/>", "x-sjis"},
      {"http-equiv", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">",
       "shift_jis"},
      {"content first, single quotes",
       "<meta content='text/html;charset=euc-jp' http-equiv='content-type'>", "euc-jp"},
      {"line breaks inside the tag and the value",
       "<meta\r\n http-equiv=\"Content-Type\"\r\n content=\"text/html;\r\n charset = 'EUC-JP'\">",
       "euc-jp"},
      {"the first that declares one",
       "<meta name=\"robots\" content=\"noindex\"><meta charset=\"sjis\"><meta charset=\"utf-8\">",
       "sjis"},
      {"a repeated attribute counts once", "<meta charset=\"utf-8\" charset=\"sjis\">", "utf-8"},
      {"content without http-equiv declares nothing",
       "<meta content=\"text/html; charset=sjis\"><p>", ""},
      {"http-equiv of another kind", "<meta http-equiv=\"refresh\" content=\"0; charset=sjis\">",
       ""},
      {"an empty charset", "<meta charset=\"\"><meta charset=euc-jp>", "euc-jp"},
      {"inside a comment", "<!-- <meta charset=\"euc-jp\"> --><meta charset=\"sjis\">", "sjis"},
      {"a comment ended at once", "<!--><meta charset=\"sjis\">", "sjis"},
      {"inside another tag's attribute",
       "<a title='<meta charset=\"euc-jp\">' href=x><meta charset=\"sjis\">", "sjis"},
      {"in a processing instruction", "<?xml <meta charset=euc-jp> ?><meta charset=sjis>", "sjis"},
      {"not a meta tag", "<metadata charset=\"sjis\"><meta charset=\"euc-jp\">", "euc-jp"},
      {"a tag cut by the end", "<meta charset=\"sjis", ""},
      {"none", "<html><head><title>日記</title></head>", ""},
  };
  // The case name goes into the failure message, because several cases share the same expected
  // label.
  for (const Case& c : cases) EXPECT_EQ(metaCharset(c.head), c.label) << c.name;
}

}  // namespace
}  // namespace mirebay
