/*
 * Checks the album page parsers on pages built from fixed markup. TAlbumPage assembles one page
 * from fields that a test may replace, and PictureLines adds picture list items. Each test
 * compares the parsed fields, URLs or error text with what that markup should give.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestText.h"
#include "UCommon.h"

using namespace mirebay;
using namespace mirebay::test;
using TStrings = std::vector<std::string>;

namespace {

// Relative links on the pages resolve against this base; kAlbumURL names the page in the parse
// errors.
const std::string kBaseURL = "https://sns.example.org/sns/";
const std::string kAlbumURL =
    "https://sns.example.org/sns/?m=pc&a=page_fh_album&target_c_album_id=3";

// The image id goes into both links of an item, but the tests read back only the img source and
// the caption.
std::string PictureLines(const std::string& AImageId, const std::string& ASource,
                         const std::string& ACaption) {
  return "<li>\n<p class=\"photo\"><a href=\"./?m=pc&amp;a=page_fh_album_image_show&amp;"
         "target_c_album_image_id=" +
         AImageId + "\"><img src=\"" + ASource +
         "\" alt=\"\" /></a><br /><a href=\"./?m=pc&amp;a=page_h_album_image_edit&amp;"
         "target_c_album_image_id=" +
         AImageId + "\">写真を編集</a></p>\n<p class=\"text\">" + ACaption + "</p>\n</li>\n";
}

// An album page as the site serves it: the detail table, then the picture list.
struct TAlbumPage {
  // The expected cover URL is "img.php?filename=a_3_cover.jpg&m=pc" under the base, with no size
  // pair and "&amp;" decoded.
  std::string CoverRow =
      "<td class=\"photo\" rowspan=\"5\">\n"
      "<a href=\"./img.php?filename=a_3_cover.jpg&amp;m=pc\" target=\"_blank\">"
      "<img src=\"./img.php?filename=a_3_cover.jpg&amp;w=180&amp;h=180&amp;m=pc\" alt=\"\" /></a>\n"
      "</td>\n";
  // Fields hold entities and markup as the site writes them; the expected values show the parser
  // keeps them undecoded.
  std::string Title = "夏休み &amp; 海";
  std::string Description = "一行目<br />\n二行目 &lt;b&gt;";
  std::string Visibility = "マイフレンドまで公開";
  std::string Created = "2012年5月6日 9:05";
  // Empty by default, so TAlbumPage{}.Text() is a page with an empty picture list.
  std::string Pictures;

  std::string Text() const {
    return "<html>\n<head>\n<title>アルバム</title>\n</head>\n<body>\n"
           "<div class=\"dparts albumDetailBox\"><div class=\"parts\">\n"
           "<div class=\"partsHeading\"><h3>アルバム</h3></div>\n<table>\n<tr>\n" +
           CoverRow + "<th>タイトル</th>\n<td>" + Title +
           "</td>\n</tr>\n<tr>\n<th>説明文</th>\n<td>" + Description +
           "</td>\n</tr>\n<tr>\n<th>公開範囲</th>\n<td>\n" + Visibility +
           "\n</td>\n</tr>\n<tr>\n<th>作成日時</th>\n<td>" + Created +
           "</td>\n</tr>\n</table>\n</div></div>\n"
           "<div class=\"dparts albumImageList\"><div class=\"parts\">\n<ul>\n" +
           Pictures + "</ul>\n</div></div>\n</body>\n</html>\n";
  }
};

}  // namespace

TEST(ParseAlbum, TakesEveryField) {
  const TAlbumData album = ParseAlbum(kBaseURL, TAlbumPage{}.Text(), kAlbumURL);
  EXPECT_EQ(album.Title, "夏休み &amp; 海");
  // Up to the first "</td>", line breaks and markup included.
  EXPECT_EQ(album.Description, "一行目<br />\n二行目 &lt;b&gt;");
  // The "&amp;" is decoded, and "./img.php" resolves under the "/sns/" of kBaseURL.
  EXPECT_EQ(album.CoverURL, "https://sns.example.org/sns/img.php?filename=a_3_cover.jpg&m=pc");
  EXPECT_EQ(album.PublicFlag, TPublicFlag::pfFriend);
  // The one-digit month, day and hour in Created parse as plain numbers.
  EXPECT_EQ(album.Date, (TDateTime{2012, 5, 6, 9, 5}));
}

TEST(ParseAlbum, WithoutCoverRowTheCoverIsEmpty) {
  TAlbumPage page;
  // The cell stays but holds no link, so the cover is empty rather than an error.
  page.CoverRow = "<td class=\"photo\" rowspan=\"5\">\n写真はありません\n</td>\n";
  EXPECT_EQ(ParseAlbum(kBaseURL, page.Text(), kAlbumURL).CoverURL, "");
}

TEST(ParseAlbum, VisibilityLabelsComparedWhole) {
  struct TCase {
    std::string Label;
    TPublicFlag Expected;
  };
  // Only the two exact labels map to public and friend. A label with a space before or after it,
  // or any other text, falls to private.
  const TCase cases[] = {
      {"全員に公開", TPublicFlag::pfPublic},
      {"マイフレンドまで公開", TPublicFlag::pfFriend},
      {"マイフレンドまで公開 ", TPublicFlag::pfPrivate},
      {" 全員に公開", TPublicFlag::pfPrivate},
      {"公開しない", TPublicFlag::pfPrivate},
      {"友人まで公開", TPublicFlag::pfPrivate},
  };
  for (const TCase& c : cases) {
    TAlbumPage page;
    page.Visibility = c.Label;
    EXPECT_EQ(ParseAlbum(kBaseURL, page.Text(), kAlbumURL).PublicFlag, c.Expected)
        << "label \"" << c.Label << "\"";
  }
}

TEST(ParseAlbum, MissingRequiredRowNamesPageAndField) {
  struct TCase {
    std::string Remove;
    std::string Field;
  };
  const TCase cases[] = {
      {"<th>タイトル</th>", "title"},
      {"<th>説明文</th>", "description"},
      {"<th>公開範囲</th>", "visibility"},
      {"<th>作成日時</th>", "creation date"},
  };
  for (const TCase& c : cases) {
    std::string text = TAlbumPage{}.Text();
    // Erasing only the row's th label leaves its td in place, so a row is missed when its label is
    // gone.
    text.erase(text.find(c.Remove), c.Remove.size());
    // The message names the page URL and the field, then the expected markup, of which only the
    // opening "<" is checked.
    EXPECT_PRED2(Contains, ErrorOf([&] { ParseAlbum(kBaseURL, text, kAlbumURL); }),
                 "album page " + kAlbumURL + ": field \"" + c.Field + "\" not found (expected <");
  }
}

TEST(ParseAlbum, InvalidCreationDateIsAnError) {
  TAlbumPage page;
  // Month 13 is refused; the message names the page and carries the bad number.
  page.Created = "2012年13月6日 9:05";
  const std::string error = ErrorOf([&] { ParseAlbum(kBaseURL, page.Text(), kAlbumURL); });
  EXPECT_PRED2(Contains, error, "album page " + kAlbumURL + ": ");
  EXPECT_PRED2(Contains, error, "13");
}

TEST(ParseAlbumPictures, SizeParametersRemovedAndResolvedAgainstTheBase) {
  struct TCase {
    std::string Source;
    std::string Expected;
  };
  // Expected URLs drop each "w=…&h=…" pair, in either letter case and every one when repeated, and
  // decode "&amp;". An absolute source keeps its own host, and "/sns/…" resolves from the site's
  // origin.
  const TCase cases[] = {
      // "&amp;" is decoded first, so the size pair written with entities goes too.
      {"./img.php?filename=a_3_11.jpg&amp;w=120&amp;h=90&amp;m=pc",
       "https://sns.example.org/sns/img.php?filename=a_3_11.jpg&m=pc"},
      {"./img.php?filename=a_3_12.jpg&W=1&H=2&m=pc",
       "https://sns.example.org/sns/img.php?filename=a_3_12.jpg&m=pc"},
      {"/sns/img.php?m=pc&amp;filename=a_3_13.jpg&amp;w=120&amp;h=90",
       "https://sns.example.org/sns/img.php?m=pc&filename=a_3_13.jpg"},
      {"https://img.example.net/img.php?filename=a_3_14.jpg&w=1&h=2&w=3&h=4&x=1",
       "https://img.example.net/img.php?filename=a_3_14.jpg&x=1"},
      // Only the width-then-height pair is a size.
      {"./img.php?filename=a_3_15.jpg&h=90&w=120&m=pc",
       "https://sns.example.org/sns/img.php?filename=a_3_15.jpg&h=90&w=120&m=pc"},
  };
  TAlbumPage page;
  // Every item uses image id 1 and all five come back, so pictures are not merged by id.
  for (const TCase& c : cases) page.Pictures += PictureLines("1", c.Source, "写真 &amp; 説明");
  const std::vector<TAlbumPicture> pictures = ParseAlbumPictures(kBaseURL, page.Text());
  ASSERT_EQ(pictures.size(), std::size(cases));
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    EXPECT_EQ(pictures[i].URL, cases[i].Expected) << "source " << cases[i].Source;
    EXPECT_EQ(pictures[i].Description, "写真 &amp; 説明");
  }
}

TEST(ParseAlbumPictures, CaptionsKeptAndNoPicturesGiveAnEmptyList) {
  TAlbumPage page;
  page.Pictures = PictureLines("11", "./img.php?filename=a_3_11.jpg&amp;m=pc", "") +
                  PictureLines("12", "./img.php?filename=a_3_12.jpg&amp;m=pc", "<b>海</b>\t\"空\"");
  const std::vector<TAlbumPicture> pictures = ParseAlbumPictures(kBaseURL, page.Text());
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(pictures[0].Description, "");
  EXPECT_EQ(pictures[1].URL, "https://sns.example.org/sns/img.php?filename=a_3_12.jpg&m=pc");
  EXPECT_EQ(pictures[1].Description, "<b>海</b>\t\"空\"");

  EXPECT_TRUE(ParseAlbumPictures(kBaseURL, TAlbumPage{}.Text()).empty());
}

TEST(ParseAlbumLinks, EveryDetailLinkResolvedAgainstTheBase) {
  auto albumLine = [](const std::string& AHref, const std::string& AAlt) {
    return "<td><a href=\"" + AHref +
           "\"><img src=\"./img.php?filename=a_cover.jpg&amp;w=180&amp;h=180&amp;m=pc\" alt=\"" +
           AAlt + "\" /></a></td>\n";
  };
  // The album with id 9 carries a different img alt and is left out. Id 3 appears twice and is
  // returned twice, in page order.
  const std::string page =
      "<html>\n<body>\n<div class=\"dparts albumList\"><div class=\"parts\">\n<table>\n<tr>\n" +
      albumLine("./?m=pc&amp;a=page_fh_album&amp;target_c_album_id=3", "詳細を見る") +
      albumLine("./?m=pc&amp;a=page_fh_album&amp;target_c_album_id=9", "写真") +
      albumLine("/sns/?m=pc&amp;a=page_fh_album&amp;target_c_album_id=5", "詳細を見る") +
      albumLine("./?m=pc&amp;a=page_fh_album&amp;target_c_album_id=3", "詳細を見る") +
      "</tr>\n</table>\n</div></div>\n</body>\n</html>\n";
  EXPECT_EQ(ParseAlbumLinks(kBaseURL, page),
            (TStrings{"https://sns.example.org/sns/?m=pc&a=page_fh_album&target_c_album_id=3",
                      "https://sns.example.org/sns/?m=pc&a=page_fh_album&target_c_album_id=5",
                      "https://sns.example.org/sns/?m=pc&a=page_fh_album&target_c_album_id=3"}));
  // A page without album links gives an empty list, not an error.
  EXPECT_TRUE(ParseAlbumLinks(kBaseURL, TAlbumPage{}.Text()).empty());
}
