/*
 * Tests the diary page extractors against hand-built pages. parseDiaryEdit fills subject, body,
 * images, category and visibility of a DiaryEntry from the edit form, and diaryViewUrl turns an
 * edit address into a view address. parseDiaryDate reads the entry time from the view page, and
 * parseDiaryComments reads the comments that follow the comment script. Each builder (EditPage,
 * viewPage, commentBlock, commentPage) writes its markup in one fixed shape. Tests then edit that
 * text with find, erase and replace to make fields missing, deleted or unclosed. Error texts are
 * checked by substring with contains against the page kind, its address and the field.
 */
#include "pages/diary_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/links.h"
#include "model/records.h"
#include "pages/page_fields.h"
#include "test_text.h"
#include "text/pattern.h"

using namespace mirebay;
using namespace mirebay::test;

namespace {

const std::string kEditUrl =
    "https://sns.example.org/sns/?m=pc&a=page_h_diary_edit&target_c_diary_id=7";

// The edit form as the site serves it: LF line endings, one input or link per line.
struct EditPage {
  // Defaults describe a plain entry; tests overwrite one field at a time. text() pastes every
  // value into the markup unescaped, so quotes and entities go in exactly as written.
  std::string subject = "夏の旅行";
  std::string body = "一日目";
  // Empty by default, so the default page has no photo links; PageWithoutImageLinksEmptiesImages
  // relies on that.
  std::string imageLines;
  std::string category = "旅行";
  // Value of the radio to mark as checked. An empty string marks none, since it equals none of the
  // three values and adds no extra radio.
  std::string checked = "friend";

  std::string text() const {
    // Builds one labelled radio per line and adds checked="checked" only when its value equals
    // checked, so at most one radio carries the mark.
    auto radio = [this](const std::string& value, const std::string& label) {
      return "<input type=\"radio\" name=\"public_flag\" id=\"public_flag_" + value +
             "\" value=\"" + value + "\"" + (value == checked ? " checked=\"checked\"" : "") +
             " /><label for=\"public_flag_" + value + "\">" + label + "</label><br />\n";
    };
    std::string radios = radio("public", "全員に公開") + radio("friend", "マイフレンドまで公開") +
                         radio("private", "公開しない");
    // A checked value outside the three, such as "PUBLIC" or "members", gets a fourth radio that
    // carries the mark, so the page still has exactly one checked radio.
    if (checked != "public" && checked != "friend" && checked != "private" && !checked.empty())
      radios += radio(checked, "その他");
    // Elements come in document order: the navigation link, then the form with the hidden id,
    // subject input, body textarea and photo lines, then the category input and the radios. The
    // markers that MissingRequiredFieldNamesPageAndField erases are all written here.
    return "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n"
           "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\" />\n"
           "<title>日記を編集する</title>\n</head>\n<body>\n"
           "<div id=\"globalNav\"><a href=\"./?m=pc&amp;a=page_h_home\">ホーム</a></div>\n"
           "<form action=\"./?m=pc&amp;a=do_h_diary_edit_update\" method=\"post\" "
           "enctype=\"multipart/form-data\">\n"
           "<input type=\"hidden\" name=\"target_c_diary_id\" value=\"7\" />\n"
           "<table class=\"form\">\n<tr>\n<th>タイトル</th>\n"
           "<td><input type=\"text\" class=\"input_text\" name=\"subject\" value=\"" +
           subject + "\" size=\"40\" /></td>\n</tr>\n<tr>\n<th>本文</th>\n<td>\n" +
           "<textarea name=\"body\" id=\"mce_editor_textarea\" rows=\"20\" cols=\"60\">" + body +
           "</textarea>\n</td>\n</tr>\n<tr>\n<th>写真</th>\n<td>\n" + imageLines +
           "</td>\n</tr>\n<tr>\n<th>カテゴリ</th>\n"
           "<td><input type=\"text\" class=\"input_text\" id=\"category\" name=\"category\" "
           "value=\"" +
           category + "\" size=\"40\" /></td>\n</tr>\n<tr>\n<th>公開範囲</th>\n<td>\n" + radios +
           "</td>\n</tr>\n</table>\n<input type=\"submit\" class=\"input_submit\" value=\"変更\" "
           "/>\n</form>\n</body>\n</html>\n";
  }
};

}  // namespace

// Values are kept as the page holds them. Entities, backslashes, tabs, control characters, CR LF
// and line separators in subject and body come back unchanged, not decoded or cleaned.
TEST(ParseDiaryEdit, TakesEveryFieldVerbatim) {
  EditPage page;
  page.subject = "旅行\\記 \t\x01 &quot;晴れ&quot; &amp; &lt;b&gt;";
  page.body =
      "一行目\r\n\"引用\" と \\ バックスラッシュ\tタブ\x01制御\u2028行区切り\r\n"
      "<b>太字</b> &lt;tag&gt; &amp; &nbsp;\r\n";
  // Three link forms: a relative link with a thumbnail inside it, an absolute link on another
  // host, and a root-relative link with the file name last. Only the link hrefs are expected back,
  // one address each; the thumbnail's img src adds none.
  page.imageLines =
      "<a href=\"./img.php?filename=d_7_1_abc.jpg&amp;m=pc\" target=\"_blank\">"
      "<img src=\"./img.php?filename=d_7_1_abc.jpg&amp;w=120&amp;h=120&amp;m=pc\" /></a>\n"
      "<a href=\"https://img.example.net/img.php?filename=d_7_2.png&amp;m=pc\">写真2</a>\n"
      "<a href=\"/sns/img.php?m=pc&amp;filename=d_7_3.jpg\">写真3</a>\n";
  page.category = "旅行 日常";
  // date and comments are set beforehand so the test can show that parseDiaryEdit leaves fields it
  // does not read as they were.
  DiaryEntry data;
  data.date = DateTime{2001, 2, 3, 4, 5};
  data.comments.push_back({DateTime{2001, 2, 3, 4, 6}, "名前", "本文", {}});

  parseDiaryEdit(kEditUrl, page.text(), data);

  EXPECT_EQ(data.subject, page.subject);
  EXPECT_EQ(data.body, page.body);
  // Each href is resolved against kEditUrl and "&amp;" is read as "&".
  EXPECT_EQ(data.images, (std::vector<std::string>{
                             "https://sns.example.org/sns/img.php?filename=d_7_1_abc.jpg&m=pc",
                             "https://img.example.net/img.php?filename=d_7_2.png&m=pc",
                             // No "&" after the file name: still listed, it only names no file.
                             "https://sns.example.org/sns/img.php?m=pc&filename=d_7_3.jpg"}));
  EXPECT_EQ(data.category, "旅行 日常");
  // EditPage marks "friend" by default, hence Friend.
  EXPECT_EQ(data.visibility, Visibility::Friend);
  // The view and comment pages fill these.
  EXPECT_EQ(data.date, (DateTime{2001, 2, 3, 4, 5}));
  EXPECT_EQ(data.comments.size(), 1u);
}

// Images already in the entry are replaced, not appended to: a page without photo links leaves the
// list empty.
TEST(ParseDiaryEdit, PageWithoutImageLinksEmptiesImages) {
  DiaryEntry data;
  data.images = {"https://sns.example.org/sns/img.php?filename=old.jpg&m=pc"};
  parseDiaryEdit(kEditUrl, EditPage{}.text(), data);
  EXPECT_TRUE(data.images.empty());
  EXPECT_EQ(data.body, "一日目");
}

// "PUBLIC" and "Friend" show the checked value is matched without regard to case. Anything else
// gives Private, including "public " with a trailing blank and an empty value.
TEST(ParseDiaryEdit, VisibilityOfTheCheckedRadio) {
  struct Case {
    std::string checked;
    Visibility expected;
  };
  const Case cases[] = {
      {"public", Visibility::Public},   {"PUBLIC", Visibility::Public},
      {"Friend", Visibility::Friend},   {"private", Visibility::Private},
      {"members", Visibility::Private}, {"public ", Visibility::Private},
      {"", Visibility::Private},
  };
  for (const Case& c : cases) {
    EditPage page;
    page.checked = c.checked;
    std::string text = page.text();
    // With checked empty no radio is marked, so the private radio is rewritten to an empty value
    // carrying the mark; 15 is the length of value="private".
    if (c.checked.empty())
      text.replace(text.find("value=\"private\""), 15, "value=\"\" checked=\"checked\"");
    DiaryEntry data;
    // Preset to Public so that a Private result proves the field was written.
    data.visibility = Visibility::Public;
    parseDiaryEdit(kEditUrl, text, data);
    EXPECT_EQ(data.visibility, c.expected) << "checked value \"" << c.checked << "\"";
  }
}

// Each erased marker hides one field: the subject input's name, the textarea's id, the category
// input's id, or the only checked mark. The error must name the page kind, its address and the
// field, then go on to "(expected <".
TEST(ParseDiaryEdit, MissingRequiredFieldNamesPageAndField) {
  struct Case {
    std::string remove;
    std::string field;
  };
  const Case cases[] = {
      {"name=\"subject\"", "subject"},
      {"id=\"mce_editor_textarea\"", "body"},
      {"id=\"category\"", "category"},
      {"checked=\"checked\"", "visibility"},
  };
  // Each case starts from a fresh default page, so only one field is missing at a time.
  for (const Case& c : cases) {
    std::string text = EditPage{}.text();
    text.erase(text.find(c.remove), c.remove.size());
    DiaryEntry data;
    EXPECT_PRED2(
        contains, errorOf([&] { parseDiaryEdit(kEditUrl, text, data); }),
        "diary edit page " + kEditUrl + ": field \"" + c.field + "\" not found (expected <");
  }
}

// Every "page_h_diary_edit" in the address becomes "page_fh_diary", and the match is
// case-sensitive.
TEST(DiaryViewUrl, ReplacesTheEditPageName) {
  EXPECT_EQ(diaryViewUrl(kEditUrl),
            "https://sns.example.org/sns/?m=pc&a=page_fh_diary&target_c_diary_id=7");
  EXPECT_EQ(diaryViewUrl("https://x/sns/?a=page_h_diary_edit&b=page_h_diary_edit"),
            "https://x/sns/?a=page_fh_diary&b=page_fh_diary");
  // Exact case only; a link without the name stays as it is.
  EXPECT_EQ(diaryViewUrl("https://x/sns/?a=PAGE_H_DIARY_EDIT&id=7"),
            "https://x/sns/?a=PAGE_H_DIARY_EDIT&id=7");
  // An address already for the view page has no edit name, so it comes back unchanged.
  EXPECT_EQ(diaryViewUrl("https://x/sns/?m=pc&a=page_fh_diary&id=7"),
            "https://x/sns/?m=pc&a=page_fh_diary&id=7");
}

namespace {

// The view address that diaryViewUrl gives for kEditUrl; the view page's errors name it.
const std::string kViewUrl =
    "https://sns.example.org/sns/?m=pc&a=page_fh_diary&target_c_diary_id=7";

// dateElement is placed in the detail box's definition list ahead of the title, so tests vary only
// the date term.
std::string viewPage(const std::string& dateElement) {
  return "<html>\n<body>\n<div class=\"dparts diaryDetailBox\"><div class=\"parts\">\n"
         "<div class=\"partsHeading\"><h3>夏の旅行</h3></div>\n<dl>\n" +
         dateElement +
         "\n<dd>\n<div class=\"title\">\n<p class=\"heading\">夏の旅行</p>\n"
         "</div>\n</dd>\n</dl>\n</div></div>\n</body>\n</html>\n";
}

}  // namespace

// The term is split by "<br />" into year, month and day, then hour:minute. A leading zero as in
// "02月" is read, and 2024-02-29 shows a leap day is accepted.
TEST(ParseDiaryDate, ReadsTheEntryTime) {
  EXPECT_EQ(parseDiaryDate(kViewUrl, viewPage("<dt>2012年<br />5月6日<br />9:05</dt>")),
            (DateTime{2012, 5, 6, 9, 5}));
  EXPECT_EQ(parseDiaryDate(kViewUrl, viewPage("<dt>2024年<br />02月29日<br />23:59</dt>")),
            (DateTime{2024, 2, 29, 23, 59}));
}

// The same digits without the <br /> breaks count as no entry time at all.
TEST(ParseDiaryDate, MissingOrInvalidTimeIsAnError) {
  EXPECT_PRED2(contains,
               errorOf([] { parseDiaryDate(kViewUrl, viewPage("<dt>2012年5月6日 9:05</dt>")); }),
               "diary view page " + kViewUrl + ": field \"entry time\" not found");
  // Month 13 is found but rejected, so the error names the view page and the bad number instead of
  // a missing field.
  const std::string error =
      errorOf([] { parseDiaryDate(kViewUrl, viewPage("<dt>2012年<br />13月6日<br />9:05</dt>")); });
  EXPECT_PRED2(contains, error, "diary view page " + kViewUrl + ": ");
  EXPECT_PRED2(contains, error, "13");
}

namespace {

// The address of one page of comments. Comment errors name it, and its "./" links resolve under
// /sns/.
const std::string kCommentUrl =
    "https://sns.example.org/sns/?m=pc&a=page_fh_diary&target_c_diary_id=7&order=asc&page=1";

// Writes one comment as the site does: a definition list whose term holds the time, a heading with
// a checkbox and a member link holding the name, then optional photos and the text paragraph. name
// and body go in unescaped.
std::string commentBlock(const std::string& time, const std::string& name,
                         const std::string& photos, const std::string& body) {
  return "<dl>\n<dt>" + time +
         "<br /></dt>\n<dd>\n<div class=\"title\">\n<p class=\"heading\">"
         "<input type=\"checkbox\" name=\"target_c_diary_comment_id[]\" value=\"31\" />\n"
         "<a href=\"./?m=pc&amp;a=page_f_home&amp;target_c_member_id=3\">" +
         name + "</a> さん\n</p>\n</div>\n<div class=\"body\">\n" + photos + "<p class=\"text\">" +
         body + "</p>\n</div>\n</dd>\n</dl>\n";
}

// beforeScript lands ahead of the comment list and afterScript after the comment.js script, inside
// the delete form. Only what follows the script counts as comments.
std::string commentPage(const std::string& beforeScript, const std::string& afterScript) {
  return "<html>\n<head>\n<title>日記</title>\n</head>\n<body>\n" + beforeScript +
         "<div class=\"dparts commentList\"><div class=\"parts\">\n"
         "<script type=\"text/javascript\" src=\"./js/comment.js\"></script>\n"
         "<form action=\"./?m=pc&amp;a=page_fh_delete_comment\" method=\"post\">\n" +
         afterScript + "</form>\n</div></div>\n</body>\n</html>\n";
}

}  // namespace

// Each page must give no comments and no blocks. blocks counts comment-shaped blocks seen, so a
// definition list that is not a comment must not add to it.
TEST(ParseDiaryComments, PagesWithoutCommentsGiveAnEmptyList) {
  const std::string comment =
      commentBlock("2012年<br />5月6日<br />9:05", "山田", "", "こんにちは");
  const std::string pages[] = {
      // No comment section at all: the script element is missing.
      "<html><body>" + comment + "</body></html>",
      // A section without comments.
      commentPage("", "<p>コメントはありません</p>\n"),
      // Comments above the script element are not seen.
      commentPage(comment, ""),
      // A definition list that is no comment.
      commentPage("", "<dl>\n<dt>本文</dt>\n<dd><p class=\"text\">x</p></dd>\n</dl>\n"),
      "",
  };
  for (const std::string& page : pages) {
    const DiaryCommentPage parsed = parseDiaryComments(kCommentUrl, page);
    EXPECT_TRUE(parsed.comments.empty()) << page;
    EXPECT_EQ(parsed.blocks.size(), 0u) << page;
  }
}

// The block before the script is skipped. Names and bodies keep their entities, tags and the
// body's "<br />\n" as written.
TEST(ParseDiaryComments, ReadsEachCommentAfterTheScript) {
  const std::string photos =
      "<ul class=\"photo\">\n"
      "<li><a href=\"./img.php?filename=dc_31_1.jpg&amp;m=pc\" target=\"_blank\">"
      "<img src=\"./img.php?filename=dc_31_1.jpg&amp;w=120&amp;h=120&amp;m=pc\" alt=\"\" "
      "/></a></li>\n"
      "<li><a href=\"/sns/img.php?filename=dc_31_2.png&amp;m=pc\" target=\"_blank\">"
      "<img src=\"/sns/img.php?filename=dc_31_2.png&amp;w=120&amp;h=120&amp;m=pc\" alt=\"\" "
      "/></a></li>\n"
      "</ul>\n";
  const std::string page =
      commentPage(commentBlock("2011年<br />1月1日<br />0:00", "見えない", "", "スクリプトの前"),
                  commentBlock("2012年<br />5月6日<br />9:05", "山田 &amp; 花子", photos,
                               "写真です<br />\n&lt;2枚&gt; \"引用\"") +
                      commentBlock("2012年<br />12月31日<br />23:59", "<b>鈴木</b>", "", "どうも"));

  const std::vector<DiaryComment> comments = parseDiaryComments(kCommentUrl, page).comments;

  ASSERT_EQ(comments.size(), 2u);
  EXPECT_EQ(comments[0].date, (DateTime{2012, 5, 6, 9, 5}));
  EXPECT_EQ(comments[0].name, "山田 &amp; 花子");
  EXPECT_EQ(comments[0].body, "写真です<br />\n&lt;2枚&gt; \"引用\"");
  // Each photo link gives its href once, resolved to an absolute address; the img thumbnails
  // inside add nothing.
  EXPECT_EQ(
      comments[0].images,
      (std::vector<std::string>{"https://sns.example.org/sns/img.php?filename=dc_31_1.jpg&m=pc",
                                "https://sns.example.org/sns/img.php?filename=dc_31_2.png&m=pc"}));
  EXPECT_EQ(comments[1].date, (DateTime{2012, 12, 31, 23, 59}));
  EXPECT_EQ(comments[1].name, "<b>鈴木</b>");
  EXPECT_EQ(comments[1].body, "どうも");
  EXPECT_TRUE(comments[1].images.empty());
}

// An impossible date in a comment makes the whole page fail rather than dropping that comment. The
// error names the comment page and the bad month.
TEST(ParseDiaryComments, InvalidCommentDateIsAnError) {
  const std::string page =
      commentPage("", commentBlock("2012年<br />13月6日<br />9:05", "山田", "", "こんにちは"));
  const std::string error = errorOf([&page] { parseDiaryComments(kCommentUrl, page); });
  EXPECT_PRED2(contains, error, "diary comment page " + kCommentUrl + ": ");
  EXPECT_PRED2(contains, error, "13");
}

namespace {

// A comment as the site shows one without its text paragraph (a deleted comment).
std::string commentWithoutText(const std::string& time, const std::string& name) {
  // Building with an empty body and then cutting its paragraph leaves a block with time and name
  // but no text paragraph.
  std::string block = commentBlock(time, name, "", "");
  block.erase(block.find("<p class=\"text\"></p>\n"), 22);
  return block;
}

}  // namespace

// A deleted comment is left out, and every comment keeps the date, name and text of its own
// block, wherever deleted ones stand among them.
TEST(ParseDiaryComments, DeletedCommentsAreLeftOutAndLendNothing) {
  const std::string deletedA = commentWithoutText("2012年<br />5月3日<br />18:40", "削除A");
  const std::string deletedB = commentWithoutText("2012年<br />5月4日<br />07:00", "削除B");
  const std::string hi = commentBlock("2012年<br />5月7日<br />08:05", "山田", "", "hi");
  const std::string bye = commentBlock("2012年<br />5月9日<br />23:10", "鈴木",
                                       "<ul class=\"photo\">\n<li><a href=\"./img.php?filename="
                                       "c.jpg&amp;m=pc\" target=\"_blank\">写</a></li>\n</ul>\n",
                                       "bye");
  struct Case {
    const char* name;
    std::string section;
    std::size_t blocks;
  };
  // blocks counts every block in the section, deleted ones included, while comments holds only the
  // two real ones. For example, "interleaved" has three deleted and two real blocks, so 5.
  const Case cases[] = {
      {"deleted, then real", deletedA + hi + bye, 3},
      {"two deleted, then two real", deletedA + deletedB + hi + bye, 4},
      {"interleaved", deletedA + hi + deletedB + bye + deletedA, 5},
      {"real, then deleted", hi + deletedA + bye + deletedB, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DiaryCommentPage page = parseDiaryComments(kCommentUrl, commentPage("", c.section));
    EXPECT_EQ(page.blocks.size(), c.blocks);
    ASSERT_EQ(page.comments.size(), 2u);
    const DiaryComment& first = page.comments[0];
    // Each real comment keeps its own date, name, text and photos, whatever deleted block stands
    // before it.
    EXPECT_EQ(first.date, (DateTime{2012, 5, 7, 8, 5}));
    EXPECT_EQ(first.name, "山田");
    EXPECT_EQ(first.body, "hi");
    EXPECT_TRUE(first.images.empty());
    const DiaryComment& second = page.comments[1];
    EXPECT_EQ(second.date, (DateTime{2012, 5, 9, 23, 10}));
    EXPECT_EQ(second.name, "鈴木");
    EXPECT_EQ(second.body, "bye");
    EXPECT_EQ(
        second.images,
        (std::vector<std::string>{"https://sns.example.org/sns/img.php?filename=c.jpg&m=pc"}));
  }

  // A page of deleted comments only still holds comment blocks: the paging goes on past it.
  std::string deleted;
  // The days differ per block, so every block carries a valid, distinct date.
  for (int i = 1; i <= 6; ++i)
    deleted += commentWithoutText("2012年<br />5月" + std::to_string(i) + "日<br />9:05", "削除");
  const DiaryCommentPage onlyDeleted = parseDiaryComments(kCommentUrl, commentPage("", deleted));
  EXPECT_TRUE(onlyDeleted.comments.empty());
  EXPECT_EQ(onlyDeleted.blocks.size(), 6u);
}

// About a megabyte of comment headers whose term is never closed. Alone they give no comments.
TEST(ParseDiaryComments, AMegabyteOfUnterminatedCommentHeaders) {
  std::string headers;
  while (headers.size() < (1 << 20)) headers += "<dl>\n<dt>1年<br />1月1日<br />1:1<br />";
  EXPECT_TRUE(parseDiaryComments(kCommentUrl, commentPage("", headers)).comments.empty());
  // After one real comment the same tail adds nothing and leaves the first comment's body intact.
  const std::vector<DiaryComment> comments =
      parseDiaryComments(kCommentUrl, commentPage("", commentBlock("2012年<br />5月6日<br />9:05",
                                                                   "山田", "", "一つ目") +
                                                          headers))
          .comments;
  ASSERT_EQ(comments.size(), 1u);
  EXPECT_EQ(comments[0].body, "一つ目");
}

namespace {

// text with the last piece taken out.
std::string without(std::string text, const std::string& piece) {
  // Erases the last occurrence of piece. piece must be present: rfind would give npos and erase
  // would throw std::out_of_range.
  return text.erase(text.rfind(piece), piece.size());
}

}  // namespace

// A comment's paragraphs left open, as a browser tolerates, end where a browser ends them: the
// comment is kept, with its photos, and never takes in the comment after it. One its "</p>"
// closes within the block reads as before.
TEST(ParseDiaryComments, ParagraphsEndWhereABrowserEndsThem) {
  const std::string time = "2012年<br />5月6日<br />9:05";
  const std::string photos =
      "<ul class=\"photo\">\n<li><a href=\"./img.php?filename=c.jpg&amp;m=pc\" "
      "target=\"_blank\">写</a></li>\n</ul>\n";
  const std::string next = commentBlock("2012年<br />5月7日<br />8:00", "鈴木", "", "次");
  auto block = [&](const std::string& body) { return commentBlock(time, "山田", photos, body); };
  struct Case {
    const char* name;
    std::string section;
    std::string body;  // of the first comment; the next one always reads "次"
  };
  // Each case leaves one tag unclosed. Without "</p>" the body runs to "</div>" and keeps its
  // "\n". A "<div>" inside an open paragraph ends it, giving "どうも". Removing the last "\n</p>"
  // leaves the heading open instead, since the body's "</p>" has no LF before it.
  const Case cases[] = {
      {"body left open", without(block("どうも"), "</p>"), "どうも\n"},
      {"body left open before a block", without(block("どうも<div>地図</div>"), "</p>"), "どうも"},
      {"body closed around a block", block("どうも<div>地図</div>"), "どうも<div>地図</div>"},
      // An element the paragraph holds lets the blocks after it belong to it.
      {"body and its block left open, holding an open object",
       block("動画<object>").substr(0, block("動画<object>").rfind("</p>")), "動画<object>"},
      {"heading left open", without(block("どうも"), "\n</p>"), "どうも"},
      {"term left open", without(block("どうも"), "</dt>"), "どうも"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DiaryCommentPage page =
        parseDiaryComments(kCommentUrl, commentPage("", c.section + next));
    // Two blocks every time: the open first block never swallows the one after it.
    EXPECT_EQ(page.blocks.size(), 2u);
    ASSERT_EQ(page.comments.size(), 2u);
    EXPECT_EQ(page.comments[0].date, (DateTime{2012, 5, 6, 9, 5}));
    EXPECT_EQ(page.comments[0].name, "山田");
    EXPECT_EQ(page.comments[0].body, c.body);
    EXPECT_EQ(
        page.comments[0].images,
        (std::vector<std::string>{"https://sns.example.org/sns/img.php?filename=c.jpg&m=pc"}));
    EXPECT_EQ(page.comments[1].name, "鈴木");
    EXPECT_EQ(page.comments[1].body, "次");
  }
}
