/*
 * Tests the diary page extractors on hand-built HTML: ParseDiaryEdit on the edit form,
 * DiaryViewURL, ParseDiaryDate on the view page and ParseDiaryComments on the comment section,
 * plus FirstMatchOnLines and MatchesOnLines against one search of the whole text. TEditPage
 * renders the edit form from a few fields, so each test varies one and keeps the rest. Fields must
 * come through verbatim, entities and control characters included. Relative image links resolve
 * against the page URL, and a missing or invalid field raises an error that quotes the page URL.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PageFields.h"
#include "Pattern.h"
#include "TestText.h"
#include "UCommon.h"

using namespace mirebay;
using namespace mirebay::test;
using TStrings = std::vector<std::string>;

namespace {

// Page URL used both to resolve relative links and in the error messages the tests expect.
const std::string kEditURL =
    "https://sns.example.org/sns/?m=pc&a=page_h_diary_edit&target_c_diary_id=7";

// The edit form as the site serves it: LF line endings, one input or link per line.
struct TEditPage {
  std::string Subject = "夏の旅行";
  std::string Body = "一日目";
  // Raw HTML placed in the photo cell; left empty, the page has no image links.
  std::string ImageLines;
  std::string Category = "旅行";
  // Value of the radio marked checked; an empty value marks none, and any value other than public,
  // friend or private adds a fourth radio carrying it.
  std::string Checked = "friend";

  std::string Text() const {
    // Builds one radio line; only the radio whose value equals Checked gets checked="checked".
    auto radio = [this](const std::string& AValue, const std::string& ALabel) {
      return "<input type=\"radio\" name=\"public_flag\" id=\"public_flag_" + AValue +
             "\" value=\"" + AValue + "\"" + (AValue == Checked ? " checked=\"checked\"" : "") +
             " /><label for=\"public_flag_" + AValue + "\">" + ALabel + "</label><br />\n";
    };
    std::string radios = radio("public", "全員に公開") + radio("friend", "マイフレンドまで公開") +
                         radio("private", "公開しない");
    // The extra radio makes an unknown value, e.g. "members", appear checked on the page, so the
    // parser must map it.
    if (Checked != "public" && Checked != "friend" && Checked != "private" && !Checked.empty())
      radios += radio(Checked, "その他");
    return "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n"
           "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\" />\n"
           "<title>日記を編集する</title>\n</head>\n<body>\n"
           "<div id=\"globalNav\"><a href=\"./?m=pc&amp;a=page_h_home\">ホーム</a></div>\n"
           "<form action=\"./?m=pc&amp;a=do_h_diary_edit_update\" method=\"post\" "
           "enctype=\"multipart/form-data\">\n"
           "<input type=\"hidden\" name=\"target_c_diary_id\" value=\"7\" />\n"
           "<table class=\"form\">\n<tr>\n<th>タイトル</th>\n"
           "<td><input type=\"text\" class=\"input_text\" name=\"subject\" value=\"" +
           Subject + "\" size=\"40\" /></td>\n</tr>\n<tr>\n<th>本文</th>\n<td>\n" +
           "<textarea name=\"body\" id=\"mce_editor_textarea\" rows=\"20\" cols=\"60\">" + Body +
           "</textarea>\n</td>\n</tr>\n<tr>\n<th>写真</th>\n<td>\n" + ImageLines +
           "</td>\n</tr>\n<tr>\n<th>カテゴリ</th>\n"
           "<td><input type=\"text\" class=\"input_text\" id=\"category\" name=\"category\" "
           "value=\"" +
           Category + "\" size=\"40\" /></td>\n</tr>\n<tr>\n<th>公開範囲</th>\n<td>\n" + radios +
           "</td>\n</tr>\n</table>\n<input type=\"submit\" class=\"input_submit\" value=\"変更\" "
           "/>\n</form>\n</body>\n</html>\n";
  }
};

}  // namespace

TEST(ParseDiaryEdit, TakesEveryFieldVerbatim) {
  TEditPage page;
  // Entities, a backslash, a tab and a control character must come through undecoded and
  // unescaped.
  page.Subject = "旅行\\記 \t\x01 &quot;晴れ&quot; &amp; &lt;b&gt;";
  // CR LF endings, U+2028, raw tags and entities in the body must also survive unchanged.
  page.Body =
      "一行目\r\n\"引用\" と \\ バックスラッシュ\tタブ\x01制御\u2028行区切り\r\n"
      "<b>太字</b> &lt;tag&gt; &amp; &nbsp;\r\n";
  // Three link forms: relative with ./, absolute on another host, and root-relative with filename
  // not first. In each href &amp; becomes &, relative ones resolve against kEditURL, and the img
  // src thumbnails on the same line are not listed.
  page.ImageLines =
      "<a href=\"./img.php?filename=d_7_1_abc.jpg&amp;m=pc\" target=\"_blank\">"
      "<img src=\"./img.php?filename=d_7_1_abc.jpg&amp;w=120&amp;h=120&amp;m=pc\" /></a>\n"
      "<a href=\"https://img.example.net/img.php?filename=d_7_2.png&amp;m=pc\">写真2</a>\n"
      "<a href=\"/sns/img.php?m=pc&amp;filename=d_7_3.jpg\">写真3</a>\n";
  page.Category = "旅行 日常";
  TDiaryData data;
  // Date and comments are preset to show that ParseDiaryEdit leaves them alone.
  data.Date = TDateTime{2001, 2, 3, 4, 5};
  data.Comments.push_back({TDateTime{2001, 2, 3, 4, 6}, "名前", "本文", {}});

  ParseDiaryEdit(kEditURL, page.Text(), data);

  EXPECT_EQ(data.Subject, page.Subject);
  EXPECT_EQ(data.Body, page.Body);
  EXPECT_EQ(data.Images,
            (TStrings{"https://sns.example.org/sns/img.php?filename=d_7_1_abc.jpg&m=pc",
                      "https://img.example.net/img.php?filename=d_7_2.png&m=pc",
                      // No "&" after the file name: still listed, it only names no file.
                      "https://sns.example.org/sns/img.php?m=pc&filename=d_7_3.jpg"}));
  EXPECT_EQ(data.Category, "旅行 日常");
  EXPECT_EQ(data.PublicFlag, TPublicFlag::pfFriend);
  // The view and comment pages fill these.
  EXPECT_EQ(data.Date, (TDateTime{2001, 2, 3, 4, 5}));
  EXPECT_EQ(data.Comments.size(), 1u);
}

TEST(ParseDiaryEdit, PageWithoutImageLinksEmptiesImages) {
  TDiaryData data;
  // A stale image is replaced, not kept: a page without links leaves Images empty.
  data.Images = {"https://sns.example.org/sns/img.php?filename=old.jpg&m=pc"};
  ParseDiaryEdit(kEditURL, TEditPage{}.Text(), data);
  EXPECT_TRUE(data.Images.empty());
  EXPECT_EQ(data.Body, "一日目");
}

// Only the lines that mention "filename=" are searched; the links must be those of one search
// over the whole page.
TEST(ParseDiaryEdit, ImageLinksSameAsOneSearchOverThePage) {
  // The reference is one search of the whole text, whose groups, unescaped and resolved, are the
  // links ParseDiaryEdit must return.
  const TPattern wholePage(R"re(<a.*?href="(.*?filename=.*?)".*?>)re",
                           TPatternOptions::CaselessMultiLine);
  TEditPage page;
  page.ImageLines =
      // Two links on one line: one match from the first "<a" to the second link's file name.
      "<a href=\"./?m=pc&amp;a=page_h_home\">ホーム</a> <a href=\"./img.php?filename=d_1.jpg\">\n"
      // CR LF, capitals, a line separator inside the LF-delimited line.
      "<A HREF=\"./img.php?FILENAME=d_2.jpg&amp;m=pc\">\r\n"
      "<a href=\"./?m=pc\">戻る</a>\u2028<a href=\"./img.php?filename=d_3.jpg&amp;m=pc\">\n"
      // The link split over two lines is no match either way.
      "<a\nhref=\"./img.php?filename=d_4.jpg\">\n";
  // Links before and after the form check that the whole text is covered, not just the form.
  const std::string text =
      "<a href=\"./img.php?filename=first.jpg\">" + page.Text() + "<a href=\"filename=last\">";
  TStrings expected;
  for (const TMatch& match : wholePage.Matches(text))
    expected.push_back(ResolveURL(kEditURL, UnescapeAmp(match.Group(1))));
  // Five matches: first.jpg, the two-link line, the capitalized link, the line after U+2028, and
  // filename=last; the globalNav home link sits on a line without filename= and gives none.
  ASSERT_EQ(expected.size(), 5u);
  // The second match's group runs from the home link to d_1.jpg, and ParseDiaryEdit must report it
  // just as it stands.
  EXPECT_EQ(expected[1],
            "https://sns.example.org/sns/?m=pc&a=page_h_home\">ホーム</a> <a "
            "href=\"./img.php?filename=d_1.jpg");

  TDiaryData data;
  ParseDiaryEdit(kEditURL, text, data);
  EXPECT_EQ(data.Images, expected);
}

// The edit page's single-line fields are searched line by line; every result must be that of one
// search over the whole text.
TEST(MatchesOnLines, SameAsOneSearchOverTheText) {
  // Both patterns begin with <input, the marker passed to the line search below.
  const TPattern subject(R"re(<input.*?name="subject" value="(.*?)".*?>)re",
                         TPatternOptions::CaselessMultiLine);
  const TPattern visibility(R"re(<input.*?type="radio".*?value="(.*?)".*?checked="checked".*?>)re",
                            TPatternOptions::CaselessMultiLine);
  const std::string texts[] = {
      "",
      "<input name=\"subject\" value=\"題\">",
      // Only the second line can match; the first holds the marker.
      "<input type=\"hidden\" name=\"id\" value=\"7\" />\n<input name=\"subject\" value=\"二行目\" "
      "/>",
      // One line: the match starts at the first "<input" and the first radio's value wins.
      "<form><input type=\"text\" name=\"q\"><INPUT type=\"radio\" value=\"public\"><input "
      "type=\"radio\" value=\"friend\" checked=\"checked\"><input name=\"subject\" value=\"a\">",
      // CR LF lines, a line separator inside a LF-delimited line, no final line feed.
      "x\r\n<input type=\"radio\" value=\"public\">\u2028<input type=\"radio\" value=\"friend\" "
      "checked=\"checked\">\r\n<input name=\"subject\" value=\"末尾\">",
      // Split over lines: no match either way.
      "<input\nname=\"subject\" value=\"x\">\n<input type=\"radio\" "
      "value=\"a\"\nchecked=\"checked\">",
  };
  // For each pattern and text, the first match's groups and the list of all whole matches must
  // agree; on a miss, both must report the same group count.
  for (const TPattern* pattern : {&subject, &visibility}) {
    for (const std::string& text : texts) {
      const TMatch whole = pattern->Match(text);
      const TMatch onLines = FirstMatchOnLines(*pattern, text, "<input");
      ASSERT_EQ(onLines.GroupCount(), whole.GroupCount()) << pattern->Source() << " on " << text;
      for (int i = 0; i < whole.GroupCount(); ++i) EXPECT_EQ(onLines.Group(i), whole.Group(i));
      std::vector<std::string> all, allOnLines;
      for (const TMatch& match : pattern->Matches(text)) all.push_back(match.Group(0));
      // Group 0 of each match must agree in count and order between the two searches.
      for (const TMatch& match : MatchesOnLines(*pattern, text, "<input"))
        allOnLines.push_back(match.Group(0));
      EXPECT_EQ(allOnLines, all) << pattern->Source() << " on " << text;
    }
  }
}

TEST(ParseDiaryEdit, VisibilityOfTheCheckedRadio) {
  struct TCase {
    std::string Checked;
    TPublicFlag Expected;
  };
  // The checked value is compared ignoring case but not spaces: "PUBLIC" and "Friend" map, while
  // "public ", unknown values and an empty value fall to private.
  const TCase cases[] = {
      {"public", TPublicFlag::pfPublic},   {"PUBLIC", TPublicFlag::pfPublic},
      {"Friend", TPublicFlag::pfFriend},   {"private", TPublicFlag::pfPrivate},
      {"members", TPublicFlag::pfPrivate}, {"public ", TPublicFlag::pfPrivate},
      {"", TPublicFlag::pfPrivate},
  };
  for (const TCase& c : cases) {
    TEditPage page;
    page.Checked = c.Checked;
    std::string text = page.Text();
    // An empty Checked renders no checked radio, so the private radio's attribute becomes an empty
    // value marked checked; 15 is the length of value="private".
    if (c.Checked.empty())
      text.replace(text.find("value=\"private\""), 15, "value=\"\" checked=\"checked\"");
    TDiaryData data;
    // Preset to public so a case expecting private shows the parser overwrote it.
    data.PublicFlag = TPublicFlag::pfPublic;
    ParseDiaryEdit(kEditURL, text, data);
    EXPECT_EQ(data.PublicFlag, c.Expected) << "checked value \"" << c.Checked << "\"";
  }
}

TEST(ParseDiaryEdit, MissingRequiredFieldNamesPageAndField) {
  struct TCase {
    std::string Remove;
    std::string Field;
  };
  // Each case deletes the one marker its field's pattern needs; without checked="checked" no radio
  // is checked and visibility is missing.
  const TCase cases[] = {
      {"name=\"subject\"", "subject"},
      {"id=\"mce_editor_textarea\"", "body"},
      {"id=\"category\"", "category"},
      {"checked=\"checked\"", "visibility"},
  };
  for (const TCase& c : cases) {
    std::string text = TEditPage{}.Text();
    // Each marker occurs once in the default page, so erasing the first occurrence removes it.
    text.erase(text.find(c.Remove), c.Remove.size());
    TDiaryData data;
    // The error must quote the page URL and field name, then start showing the expected pattern
    // with <.
    EXPECT_PRED2(
        Contains, ErrorOf([&] { ParseDiaryEdit(kEditURL, text, data); }),
        "diary edit page " + kEditURL + ": field \"" + c.Field + "\" not found (expected <");
  }
}

TEST(DiaryViewURL, ReplacesTheEditPageName) {
  // Every exact-case page_h_diary_edit is replaced with page_fh_diary, including more than one in
  // a URL.
  EXPECT_EQ(DiaryViewURL(kEditURL),
            "https://sns.example.org/sns/?m=pc&a=page_fh_diary&target_c_diary_id=7");
  EXPECT_EQ(DiaryViewURL("https://x/sns/?a=page_h_diary_edit&b=page_h_diary_edit"),
            "https://x/sns/?a=page_fh_diary&b=page_fh_diary");
  // Exact case only; a link without the name stays as it is.
  EXPECT_EQ(DiaryViewURL("https://x/sns/?a=PAGE_H_DIARY_EDIT&id=7"),
            "https://x/sns/?a=PAGE_H_DIARY_EDIT&id=7");
  // A URL already naming the view page is returned unchanged.
  EXPECT_EQ(DiaryViewURL("https://x/sns/?m=pc&a=page_fh_diary&id=7"),
            "https://x/sns/?m=pc&a=page_fh_diary&id=7");
}

namespace {

const std::string kViewURL =
    "https://sns.example.org/sns/?m=pc&a=page_fh_diary&target_c_diary_id=7";

// Wraps a date element in the view page's detail box so only the dt text varies.
std::string ViewPage(const std::string& ADateElement) {
  return "<html>\n<body>\n<div class=\"dparts diaryDetailBox\"><div class=\"parts\">\n"
         "<div class=\"partsHeading\"><h3>夏の旅行</h3></div>\n<dl>\n" +
         ADateElement +
         "\n<dd>\n<div class=\"title\">\n<p class=\"heading\">夏の旅行</p>\n"
         "</div>\n</dd>\n</dl>\n</div></div>\n</body>\n</html>\n";
}

}  // namespace

TEST(ParseDiaryDate, ReadsTheEntryTime) {
  // Year, month and day, and time are separated by <br />; month and day may carry leading zeros.
  EXPECT_EQ(ParseDiaryDate(kViewURL, ViewPage("<dt>2012年<br />5月6日<br />9:05</dt>")),
            (TDateTime{2012, 5, 6, 9, 5}));
  EXPECT_EQ(ParseDiaryDate(kViewURL, ViewPage("<dt>2024年<br />02月29日<br />23:59</dt>")),
            (TDateTime{2024, 2, 29, 23, 59}));
}

TEST(ParseDiaryDate, MissingOrInvalidTimeIsAnError) {
  // Without the <br /> separators the field is not found at all.
  EXPECT_PRED2(Contains,
               ErrorOf([] { ParseDiaryDate(kViewURL, ViewPage("<dt>2012年5月6日 9:05</dt>")); }),
               "diary view page " + kViewURL + ": field \"entry time\" not found");
  // Month 13 fits the layout but is no valid date; the error names the page and the value.
  const std::string error =
      ErrorOf([] { ParseDiaryDate(kViewURL, ViewPage("<dt>2012年<br />13月6日<br />9:05</dt>")); });
  EXPECT_PRED2(Contains, error, "diary view page " + kViewURL + ": ");
  EXPECT_PRED2(Contains, error, "13");
}

namespace {

// Comment page 1 in ascending order; relative photo links resolve against it.
const std::string kCommentURL =
    "https://sns.example.org/sns/?m=pc&a=page_fh_diary&target_c_diary_id=7&order=asc&page=1";

// One comment as the site shows it: time in dt, name link in the heading, optional photo list,
// then the text paragraph.
std::string CommentBlock(const std::string& ATime, const std::string& AName,
                         const std::string& APhotos, const std::string& ABody) {
  return "<dl>\n<dt>" + ATime +
         "<br /></dt>\n<dd>\n<div class=\"title\">\n<p class=\"heading\">"
         "<input type=\"checkbox\" name=\"target_c_diary_comment_id[]\" value=\"31\" />\n"
         "<a href=\"./?m=pc&amp;a=page_f_home&amp;target_c_member_id=3\">" +
         AName + "</a> さん\n</p>\n</div>\n<div class=\"body\">\n" + APhotos +
         "<p class=\"text\">" + ABody + "</p>\n</div>\n</dd>\n</dl>\n";
}

// Comment section around the script element; ABeforeScript places content above the script, which
// the parser must ignore.
std::string CommentPage(const std::string& ABeforeScript, const std::string& AAfterScript) {
  return "<html>\n<head>\n<title>日記</title>\n</head>\n<body>\n" + ABeforeScript +
         "<div class=\"dparts commentList\"><div class=\"parts\">\n"
         "<script type=\"text/javascript\" src=\"./js/comment.js\"></script>\n"
         "<form action=\"./?m=pc&amp;a=page_fh_delete_comment\" method=\"post\">\n" +
         AAfterScript + "</form>\n</div></div>\n</body>\n</html>\n";
}

}  // namespace

TEST(DiaryCommentPattern, IsOneLineOf231Characters) {
  const std::string& source = DiaryCommentPattern().Source();
  std::size_t characters = 0;
  // Counts characters, not bytes, by skipping UTF-8 continuation bytes (top bits 10), so each
  // Japanese character counts once.
  for (unsigned char byte : source) characters += (byte & 0xC0) != 0x80;
  EXPECT_EQ(characters, 231u);
  EXPECT_EQ(source.find('\n'), std::string::npos);
  // rfind at position 0 succeeds only for a prefix: the pattern must begin with a dl, an escaped
  // line feed, a dt and the year group.
  EXPECT_EQ(source.rfind("<dl>\\n<dt>(\\d+)年<br />", 0), 0u);
}

TEST(ParseDiaryComments, PagesWithoutCommentsGiveAnEmptyList) {
  const std::string comment =
      CommentBlock("2012年<br />5月6日<br />9:05", "山田", "", "こんにちは");
  // No comment section at all: the script element is missing.
  EXPECT_TRUE(ParseDiaryComments(kCommentURL, "<html><body>" + comment + "</body></html>").empty());
  // A section without comments.
  EXPECT_TRUE(
      ParseDiaryComments(kCommentURL, CommentPage("", "<p>コメントはありません</p>\n")).empty());
  // Comments above the script element are not seen.
  EXPECT_TRUE(ParseDiaryComments(kCommentURL, CommentPage(comment, "")).empty());
  // An empty page gives an empty list too, not an error.
  EXPECT_TRUE(ParseDiaryComments(kCommentURL, "").empty());
}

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
  // The first block sits before the script and is skipped; only the two after it are read.
  const std::string page =
      CommentPage(CommentBlock("2011年<br />1月1日<br />0:00", "見えない", "", "スクリプトの前"),
                  CommentBlock("2012年<br />5月6日<br />9:05", "山田 &amp; 花子", photos,
                               "写真です<br />\n&lt;2枚&gt; \"引用\"") +
                      CommentBlock("2012年<br />12月31日<br />23:59", "<b>鈴木</b>", "", "どうも"));

  const std::vector<TDiaryComment> comments = ParseDiaryComments(kCommentURL, page);

  ASSERT_EQ(comments.size(), 2u);
  EXPECT_EQ(comments[0].Date, (TDateTime{2012, 5, 6, 9, 5}));
  // Name and body are kept raw: entities, <br /> and tags stay as written.
  EXPECT_EQ(comments[0].Name, "山田 &amp; 花子");
  EXPECT_EQ(comments[0].Body, "写真です<br />\n&lt;2枚&gt; \"引用\"");
  // Only anchor hrefs in the photo list are taken, not the img thumbnails, and both link forms
  // resolve against the page URL.
  EXPECT_EQ(comments[0].Images,
            (TStrings{"https://sns.example.org/sns/img.php?filename=dc_31_1.jpg&m=pc",
                      "https://sns.example.org/sns/img.php?filename=dc_31_2.png&m=pc"}));
  EXPECT_EQ(comments[1].Date, (TDateTime{2012, 12, 31, 23, 59}));
  EXPECT_EQ(comments[1].Name, "<b>鈴木</b>");
  EXPECT_EQ(comments[1].Body, "どうも");
  EXPECT_TRUE(comments[1].Images.empty());
}

TEST(ParseDiaryComments, InvalidCommentDateIsAnError) {
  // An invalid month in a comment date is an error naming the comment page URL and the value.
  const std::string page =
      CommentPage("", CommentBlock("2012年<br />13月6日<br />9:05", "山田", "", "こんにちは"));
  const std::string error = ErrorOf([&page] { ParseDiaryComments(kCommentURL, page); });
  EXPECT_PRED2(Contains, error, "diary comment page " + kCommentURL + ": ");
  EXPECT_PRED2(Contains, error, "13");
}
