// Every page kind, written in the shapes real sites use and a browser shows alike, gives the
// fields of the page written as the extractors' own markup.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "model/date_time.h"
#include "model/records.h"
#include "pages/album_pages.h"
#include "pages/diary_list_pages.h"
#include "pages/diary_pages.h"
#include "site_pages.h"
#include "test_text.h"

using namespace mirebay;
using namespace mirebay::test;

namespace {

// kBase resolves album links; kPageUrl is the address handed to the diary extractors, also under
// /sns/.
const std::string kBase = "https://sns.example.org/sns/";
const std::string kPageUrl = kBase + "?m=pc&a=page_h_diary_edit&id=7";

// Replaces every ECMAScript-regex match; the patterns here use $1 back-references.
std::string replaced(const std::string& text, const std::string& pattern, const std::string& with) {
  return std::regex_replace(text, std::regex(pattern), with);
}

// Each tag's attributes in the reverse order.
std::string reversedAttributes(const std::string& text) {
  // Matches only tags whose attributes all have double-quoted values, capturing the name, the
  // attribute run and an optional "/". Any tag with another kind of attribute is copied unchanged.
  static const std::regex tag(R"re(<([A-Za-z]+)((?:\s+[A-Za-z_-]+="[^"]*")+)(\s*/?)>)re");
  static const std::regex attribute(R"re(\s+[A-Za-z_-]+="[^"]*")re");
  std::string out;
  auto last = text.cbegin();
  // Text between matches is copied as is; last marks where the previous match ended.
  for (std::sregex_iterator it(text.begin(), text.end(), tag), end; it != end; ++it) {
    out.append(last, (*it)[0].first);
    std::vector<std::string> attributes;
    const std::string list = (*it)[2];
    // Each attribute keeps its leading white space, so the reversed list stays separated. end
    // serves as the end iterator here too, since both are std::sregex_iterator.
    for (std::sregex_iterator a(list.begin(), list.end(), attribute); a != end; ++a)
      attributes.push_back((*a)[0]);
    std::reverse(attributes.begin(), attributes.end());
    out += "<" + std::string((*it)[1]);
    for (const std::string& a : attributes) out += a;
    out += std::string((*it)[3]) + ">";
    last = (*it)[0].second;
  }
  return out.append(last, text.cend());
}

// A named rewrite of a page into markup a browser shows the same way.
struct Shape {
  const char* name;
  std::function<std::string(const std::string&)> rewrite;
};

const std::vector<Shape>& shapes() {
  // Every rewrite assumes the fixtures' own shape: double-quoted values and LF line ends. One that
  // matches nothing leaves the page equal, and the test then skips it.
  static const std::vector<Shape> all = {
      {"single quotes",
       [](const std::string& t) { return replaced(t, R"re(="([^"]*)")re", "='$1'"); }},
      {"unquoted values",
       [](const std::string& t) { return replaced(t, R"re(="([^"\s'=<>`/]+)")re", "=$1"); }},
      {"CR LF line ends", [](const std::string& t) { return replaced(t, "\n", "\r\n"); }},
      {"CR line ends", [](const std::string& t) { return replaced(t, "\n", "\r"); }},
      {"upper-case tags and attributes",
       [](const std::string& t) {
         // Raises only letters inside tags and outside double quotes: names change case while
         // attribute values and text keep theirs. A '>' inside a quote does not end the tag.
         std::string out = t;
         bool inTag = false, inQuote = false;
         for (char& c : out) {
           if (c == '<') inTag = true;
           if (inTag && c == '"') inQuote = !inQuote;
           if (c == '>' && !inQuote) inTag = false;
           if (inTag && !inQuote && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
         }
         return out;
       }},
      {"line breaks inside tags",
       [](const std::string& t) { return replaced(t, R"re( ([A-Za-z_-]+=))re", "\n  $1"); }},
      {"attributes in another order", reversedAttributes},
      {"white space around and line breaks within addresses",
       [](const std::string& t) {
         // Adds a blank at the start of each href and a line break after its first "&amp;", and a
         // tab at the start of each src.
         return replaced(replaced(t, R"re(href="([^"]*?)&amp;)re", "href=\" $1&amp;\n"), "src=\"",
                         "src=\"\t");
       }},
      {"line breaks and indents between tags",
       [](const std::string& t) { return replaced(t, "><", ">\n\t\t<"); }},
      {"picture captions left open",
       [](const std::string& t) {
         // Drops the "</p>" closing the caption paragraph after a "写真を編集" link.
         return replaced(t, "(写真を編集</a></p>\n<p class=\"text\">[^<]*)</p>\n", "$1");
       }},
      {"comment headings left open",
       [](const std::string& t) {
         // "." does not match a line break in ECMAScript regexes, so the match spans the heading's
         // two lines and removes the "\n</p>" after them.
         return replaced(t, "(<p class=\"heading\">.*\n.*)\n</p>", "$1");
       }},
      {"comment bodies left open",
       [](const std::string& t) {
         return replaced(
             t, "(<div class=\"body\">\n(<ul class=\"photo\">.*\n)?<p class=\"text\">[^<]*)</p>\n",
             "$1");
       }},
      {"definition terms left open", [](const std::string& t) { return replaced(t, "</dt>", ""); }},
      {"all of them",
       [](const std::string& t) {
         // Chains reversed attributes, breaks between tags, breaks before attributes and single
         // quotes, then CR LF last, so the LFs added by earlier steps are rewritten too.
         std::string out = replaced(reversedAttributes(t), "><", ">\n  <");
         out = replaced(out, R"re( ([A-Za-z_-]+=))re", "\r\n $1");
         return replaced(replaced(out, R"re(="([^"]*)")re", "='$1'"), "\n", "\r\n");
       }},
  };
  return all;
}

// Each item ends with " | ", so an empty list gives "" and the next field follows directly.
std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out += item + " | ";
  return out;
}

// Each date in the compared text goes through formatDateTime with the same zero-minute argument.
std::string shownDate(const DateTime& date) {
  return formatDateTime(date, std::chrono::minutes(0));
}

// A fixture page from site_pages.h and a function that turns it into one text of its fields.
struct PageKind {
  const char* name;
  std::string page;
  std::function<std::string(const std::string&)> fields;  // what a browser shows, as one text
};

// The fixtures fill every field and list two links each. The comment page puts a deleted block
// between two real ones, so "3 blocks" is part of the compared text.
std::vector<PageKind> pageKinds() {
  const std::string monthHref = "./?m=pc&amp;a=page_fh_diary_list&amp;ym=201205";
  return {
      {"diary list", diaryListPage({monthHref, "/sns/?m=pc&amp;a=page_fh_diary_list&amp;ym=2"}),
       [](const std::string& page) { return joined(parseMonthLinks(kPageUrl, page)); }},
      {"month page", monthPage({"./?m=pc&amp;a=page_h_diary_edit&amp;id=1", "./?id=2"}),
       [](const std::string& page) { return joined(parseEditLinks(kPageUrl, page)); }},
      {"edit page",
       editPage({.subject = "件名 &amp; 題",
                 .body = "本文 &lt;b&gt;",
                 .imageLinks = {"./img.php?filename=e_1.jpg&amp;m=pc"},
                 .category = "旅行",
                 .flag = "friend"}),
       [](const std::string& page) {
         DiaryEntry entry;
         parseDiaryEdit(kPageUrl, page, entry);
         return entry.subject + " | " + entry.body + " | " + joined(entry.images) + entry.category +
                " | " + std::to_string(int(entry.visibility));
       }},
      {"view page", viewPage("2012年<br />5月6日<br />21:30"),
       [](const std::string& page) { return shownDate(parseDiaryDate(kPageUrl, page)); }},
      {"comment page",
       commentPage({{.name = "友人",
                     .body = "ありがとう",
                     .photoLinks = {"./img.php?filename=c.jpg&amp;m=pc"}},
                    {.deleted = true},
                    {.date = "2013年<br />1月1日<br />0:00", .name = "b", .body = "二"}}),
       [](const std::string& page) {
         const DiaryCommentPage comments = parseDiaryComments(kPageUrl, page);
         std::string out = std::to_string(comments.blocks.size()) + " blocks | ";
         for (const DiaryComment& c : comments.comments)
           out += shownDate(c.date) + " " + c.name + " " + c.body + " " + joined(c.images);
         return out;
       }},
      {"album list", albumListPage({"./?m=pc&amp;a=page_fh_album&amp;id=3", "./?id=4"}),
       [](const std::string& page) { return joined(parseAlbumLinks(kBase, page)); }},
      {"album page",
       albumPage({.title = "夏 &amp; 海",
                  .description = "説明 &lt;b&gt;",
                  .coverSource = "./img.php?filename=cover.jpg&amp;w=180&amp;h=180&amp;m=pc",
                  .visibility = "マイフレンドまで公開",
                  .created = "2012年5月6日 9:05",
                  .pictures = {{"./img.php?filename=p1.jpg&amp;m=pc", "夕方"},
                               {"./img.php?filename=p2.jpg&amp;w=1&amp;h=2&amp;m=pc", "朝"}}}),
       [](const std::string& page) {
         const Album album = parseAlbum(kBase, page, kPageUrl);
         std::string out = album.title + " | " + album.description + " | " + album.cover + " | " +
                           std::to_string(int(album.visibility)) + " | " + shownDate(album.date) +
                           " | ";
         for (const AlbumPicture& p : parseAlbumPictures(kBase, page))
           out += p.image + " " + p.description + " | ";
         return out;
       }},
  };
}

}  // namespace

TEST(PageShapes, EveryShapeABrowserShowsAlikeGivesTheSameFields) {
  for (const PageKind& kind : pageKinds()) {
    // The unchanged page's fields are the expected text.
    const std::string expected = kind.fields(kind.page);
    // The fixture shows something of every field, so that a shape losing one is seen.
    ASSERT_FALSE(contains(expected, " |  |")) << kind.name << ": " << expected;
    for (const Shape& shape : shapes()) {
      const std::string page = shape.rewrite(kind.page);
      if (page == kind.page) continue;  // the shape does not apply to this page
      std::string fields;
      try {
        // Each shape must give the same text; an exception's message stands in for the fields, so
        // a throw shows as a mismatch carrying its reason.
        fields = kind.fields(page);
      } catch (const std::exception& error) {
        fields = error.what();
      }
      EXPECT_EQ(fields, expected) << kind.name << ", " << shape.name << ":\n" << page;
    }
  }
}

// Markup a browser does not show gives nothing, and neither does what only looks like a link.
TEST(PageShapes, HiddenMarkupAndLinksThatAreNoLinksGiveNothing) {
  // Each hidden variant alone must give no link. With the real item after it, it must give exactly
  // one, so it neither adds a link nor hides the next one.
  const std::string month = "<li><a href=\"./?ym=5\">2012年5月の一覧</a></li>";
  const std::string hidden[] = {
      "<!-- " + month + " -->",
      "<script>document.write('" + month + "');</script>",
      "<template>" + month + "</template>",
      "<textarea>" + month + "</textarea>",
      "<li><a name=\"ym5\">2012年5月の一覧</a></li>",
      "<li><a data-href=\"./?ym=5\">2012年5月の一覧</a></li>",
      "<li><link href=\"./?ym=5\">2012年5月の一覧</li>",
      // Not a list item of the month list.
      "<p><a href=\"./?ym=5\">2012年5月の一覧</a></p>",
  };
  for (const std::string& part : hidden) {
    const std::string page = "<html><body><ul>" + part + "</ul></body></html>";
    EXPECT_TRUE(parseMonthLinks(kPageUrl, page).empty()) << part;
    EXPECT_EQ(
        parseMonthLinks(kPageUrl, "<html><body><ul>" + part + month + "</ul></body></html>").size(),
        1u)
        << part;
  }
}

// A comment by a member who has left the site shows the name as text, without a profile link: it
// is kept with the name as shown.
TEST(PageShapes, ACommentByAMemberWhoHasLeftIsKept) {
  std::string page = commentPage({{.name = "退会したメンバー", .body = "またね"}, {.name = "b"}});
  const std::string link = "<a href=\"./?m=pc&amp;a=page_f_home\">退会したメンバー</a>";
  // Relies on commentPage writing the profile link exactly in this form; otherwise find gives npos
  // and replace throws.
  page.replace(page.find(link), link.size(), "退会したメンバー");
  const DiaryCommentPage comments = parseDiaryComments(kPageUrl, page);
  ASSERT_EQ(comments.comments.size(), 2u);
  EXPECT_EQ(comments.comments[0].name, "退会したメンバー");
  EXPECT_EQ(comments.comments[0].body, "またね");
  // The second comment shows that a name without a link does not disturb the block after it.
  EXPECT_EQ(comments.comments[1].name, "b");
}
