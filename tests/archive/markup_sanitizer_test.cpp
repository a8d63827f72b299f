/*
 * Table-driven checks of sanitizeMarkup: line breaks, a few inline tags and http or https links
 * survive as markup, everything else comes out as escaped text, and character references are
 * decoded once and escaped again. Two more tests bound its work on pathological input and check
 * plainTextHtml, the one-line form that keeps no markup.
 */
#include "archive/markup_sanitizer.h"

#include <gtest/gtest.h>

#include "archive/html_text.h"

namespace mirebay {
namespace {

// One table row: name labels the row in failure output, input goes to sanitizeMarkup, and expected
// is the exact HTML it must return.
struct Case {
  const char* name;
  std::string input;
  std::string expected;
};

// gtest calls PrintTo to show a parameter value, so a failing row is shown by its name rather than
// by its strings.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class SanitizeMarkup : public ::testing::TestWithParam<Case> {};

TEST_P(SanitizeMarkup, Renders) {
  EXPECT_EQ(sanitizeMarkup(GetParam().input), GetParam().expected);
}

// Rows are numbered by position in the test names; the name PrintTo shows is what tells them apart
// in messages.
INSTANTIATE_TEST_SUITE_P(
    Cases, SanitizeMarkup,
    ::testing::Values(
        // Line breaks: markup and raw breaks, but a <br> that ends its own line counts once.
        Case{"br_forms", "a<br>b<BR/>c<br />d", "a<br>b<br>c<br>d"},
        Case{"raw_breaks", "a\nb\r\nc\rd", "a<br>\nb<br>\nc<br>\nd"},
        Case{"br_then_newline_once", "a<br />\nb<br /> \r\nc", "a<br>\nb<br> \nc"},
        Case{"blank_line_kept", "a\n\nb", "a<br>\n<br>\nb"},
        Case{"unicode_line_separators", "a\u2028b\u2029c\u0085d", "a<br>\nb<br>\nc<br>\nd"},
        // Inline formatting kept, attributes dropped, nesting repaired.
        Case{"inline_tags", "<b>B</b><strong>S</strong><i>I</i><em>E</em><u>U</u><s>X</s>",
             "<b>B</b><strong>S</strong><i>I</i><em>E</em><u>U</u><s>X</s>"},
        Case{"attributes_dropped", "<B class=\"x\" onclick=\"alert(1)\">bold</B>", "<b>bold</b>"},
        Case{"unclosed_closed_at_end", "<b>bold <i>both", "<b>bold <i>both</i></b>"},
        Case{"stray_close_dropped", "a</b>b</strong>", "ab"},
        Case{"misnested_closed_in_order", "<b><i>x</b>y</i>", "<b><i>x</i></b>y"},
        // Links: only http and https, always with rel.
        Case{"https_link", "<a href=\"https://example.org/a?b=1&amp;c=2\">site</a>",
             "<a href=\"https://example.org/a?b=1&amp;c=2\" rel=\"noopener noreferrer\">site</a>"},
        Case{"http_link_single_quotes_extra_attributes",
             "<a target=_blank href='HTTP://example.org/' onmouseover=\"x()\">s</a>",
             "<a href=\"HTTP://example.org/\" rel=\"noopener noreferrer\">s</a>"},
        Case{"javascript_link", "<a href=\"javascript:alert(1)\">click</a>", "click"},
        Case{"javascript_link_disguised",
             "<a href=\" &#106;ava&#x09;script:alert(1)\">a</a><a href=\"jav\tascript:x\">b</a>",
             "ab"},
        Case{"data_and_relative_links", "<a href=\"data:text/html,x\">a</a><a href=\"/x\">b</a>",
             "ab"},
        Case{"link_quote_cannot_escape_attribute",
             "<a href='https://e.org/\"onmouseover=\"x'>a</a>",
             "<a href=\"https://e.org/&quot;onmouseover=&quot;x\" rel=\"noopener "
             "noreferrer\">a</a>"},
        Case{"links_do_not_nest", "<a href=\"https://a.org/\">a<a href=\"https://b.org/\">b</a>",
             "<a href=\"https://a.org/\" rel=\"noopener noreferrer\">a</a>"
             "<a href=\"https://b.org/\" rel=\"noopener noreferrer\">b</a>"},
        Case{"link_without_href_open_at_end", "<a name=\"top\">x", "x"},
        // Everything else is shown as text.
        Case{"script_as_text", "<script>alert('x')</script>",
             "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"},
        Case{"img_onerror_as_text", "<img src=x onerror=\"alert(1)\">",
             "&lt;img src=x onerror=&quot;alert(1)&quot;&gt;"},
        Case{"unclosed_tag_as_text", "a <div class=\"x\" b", "a &lt;div class=&quot;x&quot; b"},
        Case{"tag_broken_by_next_tag", "<div <b>x</b>", "&lt;div <b>x</b>"},
        Case{"comment_as_text", "<!-- x --><b>y</b>", "&lt;!-- x --&gt;<b>y</b>"},
        Case{"lone_brackets", "1 < 2 > 0 <", "1 &lt; 2 &gt; 0 &lt;"},
        // References decoded once, then escaped again.
        Case{"entities_once", "&lt;b&gt;x&lt;/b&gt; &amp;lt; &quot;q&quot; &#39;",
             "&lt;b&gt;x&lt;/b&gt; &amp;lt; &quot;q&quot; &#39;"},
        Case{"named_and_numeric", "&hellip;&copy;&#x1F600;&#12354;&nbsp;",
             "\u2026\u00A9\U0001F600\u3042\u00A0"},
        Case{"stray_ampersands", "A & B &amp C &unknown; &#; &#xZZ;",
             "A &amp; B &amp;amp C &amp;unknown; &amp;#; &amp;#xZZ;"},
        Case{"forbidden_code_points", "&#0;&#xD800;&#x110000;&#99999999999;&#1;",
             "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        Case{"control_characters",
             std::string("a\0b\x1b"
                         "c\td",
                         7),
             "a\uFFFDb\uFFFDc\td"},
        Case{"empty", "", ""}));

TEST(SanitizeMarkupBounds, UnclosedQuotesAreTextAndNestingIsCapped) {
  // Each repetition opens a tag whose quoted attribute never closes, so no tag ever ends and every
  // '<' must come out escaped, leaving no "<a" in the result.
  std::string quotes;
  for (int i = 0; i < 20000; ++i) quotes += "<a title='x ";
  EXPECT_EQ(sanitizeMarkup(quotes).find("<a"), std::string::npos);

  // 10000 nested <b> tags are cut to the first 32, and all are closed after the text: the result
  // is 32 opening tags, x, then 32 closing ones.
  std::string deep, open, close;
  for (int i = 0; i < 10000; ++i) deep += "<b>";
  for (int i = 0; i < 32; ++i) {
    open += "<b>";
    close += "</b>";
  }
  EXPECT_EQ(sanitizeMarkup(deep + "x"), open + "x" + close);
}

TEST(PlainTextHtml, DecodesOnceShowsMarkupAndStaysOnOneLine) {
  // Escaped quotes are decoded once and escaped again, so already escaped text comes back
  // unchanged.
  EXPECT_EQ(plainTextHtml("上野で&quot;お花見&quot;"), "上野で&quot;お花見&quot;");
  // Unlike sanitizeMarkup, plainTextHtml keeps no tag, so <b> is escaped too, while &amp;amp;
  // decodes once to &amp; and is escaped back.
  EXPECT_EQ(plainTextHtml("<b>x</b> &amp;amp;"), "&lt;b&gt;x&lt;/b&gt; &amp;amp;");
  EXPECT_EQ(plainTextHtml("</title><script>x</script>"),
            "&lt;/title&gt;&lt;script&gt;x&lt;/script&gt;");
  // Each line-break character becomes a space, raw or written as a reference: CR LF gives two
  // spaces, &#10; one.
  EXPECT_EQ(plainTextHtml("a\r\nb&#10;c"), "a  b c");
}

}  // namespace
}  // namespace mirebay
