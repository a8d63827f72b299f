/*
 * Checks the album page parsers against markup built in the site's shape. parseAlbum reads one
 * album's detail table, parseAlbumPictures reads each picture's image address and caption, and
 * parseAlbumLinks collects album detail links from a listing. AlbumPage builds a whole page from
 * fields a test may replace one at a time, and pictureLines builds one picture's list item, so
 * each case changes only the markup it is about. Images and links come back with "&amp;" decoded
 * and resolved against kBaseUrl. The last tests check that very long lines of near matches still
 * finish and that a later picture is still found.
 */
#include "pages/album_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/records.h"
#include "test_text.h"

using namespace mirebay;
using namespace mirebay::test;

namespace {

// kBaseUrl is what relative links resolve against. kAlbumUrl is only the page address that error
// messages name.
const std::string kBaseUrl = "https://sns.example.org/sns/";
const std::string kAlbumUrl =
    "https://sns.example.org/sns/?m=pc&a=page_fh_album&target_c_album_id=3";

// One list item: a show link around the image, an edit link, then a closed caption paragraph.
// imageId goes only into the two links; source is the img src as the page writes it, entities
// included.
std::string pictureLines(const std::string& imageId, const std::string& source,
                         const std::string& caption) {
  return "<li>\n<p class=\"photo\"><a href=\"./?m=pc&amp;a=page_fh_album_image_show&amp;"
         "target_c_album_image_id=" +
         imageId + "\"><img src=\"" + source +
         "\" alt=\"\" /></a><br /><a href=\"./?m=pc&amp;a=page_h_album_image_edit&amp;"
         "target_c_album_image_id=" +
         imageId + "\">写真を編集</a></p>\n<p class=\"text\">" + caption + "</p>\n</li>\n";
}

// An album page as the site serves it: the detail table, then the picture list.
struct AlbumPage {
  // The expected cover is this address with "&amp;" decoded and no w and h pair, resolved against
  // the base.
  std::string coverRow =
      "<td class=\"photo\" rowspan=\"5\">\n"
      "<a href=\"./img.php?filename=a_3_cover.jpg&amp;m=pc\" target=\"_blank\">"
      "<img src=\"./img.php?filename=a_3_cover.jpg&amp;w=180&amp;h=180&amp;m=pc\" alt=\"\" /></a>\n"
      "</td>\n";
  // Title and description are returned raw, with entities and markup left as written.
  std::string title = "夏休み &amp; 海";
  std::string description = "一行目<br />\n二行目 &lt;b&gt;";
  // The label sits on its own line inside its cell. The newlines around it are dropped before the
  // label is compared.
  std::string visibility = "マイフレンドまで公開";
  // Month, day and hour need no padding: "9:05" gives hour 9, minute 5.
  std::string created = "2012年5月6日 9:05";
  // Empty by default, so the default page has no pictures.
  std::string pictures;

  std::string text() const {
    return "<html>\n<head>\n<title>アルバム</title>\n</head>\n<body>\n"
           "<div class=\"dparts albumDetailBox\"><div class=\"parts\">\n"
           "<div class=\"partsHeading\"><h3>アルバム</h3></div>\n<table>\n<tr>\n" +
           coverRow + "<th>タイトル</th>\n<td>" + title +
           "</td>\n</tr>\n<tr>\n<th>説明文</th>\n<td>" + description +
           "</td>\n</tr>\n<tr>\n<th>公開範囲</th>\n<td>\n" + visibility +
           "\n</td>\n</tr>\n<tr>\n<th>作成日時</th>\n<td>" + created +
           "</td>\n</tr>\n</table>\n</div></div>\n"
           "<div class=\"dparts albumImageList\"><div class=\"parts\">\n<ul>\n" +
           pictures + "</ul>\n</div></div>\n</body>\n</html>\n";
  }
};

}  // namespace

TEST(ParseAlbum, TakesEveryField) {
  const Album album = parseAlbum(kBaseUrl, AlbumPage{}.text(), kAlbumUrl);
  EXPECT_EQ(album.title, "夏休み &amp; 海");
  // Up to the first "</td>", line breaks and markup included.
  EXPECT_EQ(album.description, "一行目<br />\n二行目 &lt;b&gt;");
  EXPECT_EQ(album.cover, "https://sns.example.org/sns/img.php?filename=a_3_cover.jpg&m=pc");
  EXPECT_EQ(album.visibility, Visibility::Friend);
  EXPECT_EQ(album.date, (DateTime{2012, 5, 6, 9, 5}));
}

// A cover cell with no image gives an empty cover, not an error.
TEST(ParseAlbum, WithoutCoverRowTheCoverIsEmpty) {
  AlbumPage page;
  page.coverRow = "<td class=\"photo\" rowspan=\"5\">\n写真はありません\n</td>\n";
  EXPECT_EQ(parseAlbum(kBaseUrl, page.text(), kAlbumUrl).cover, "");
}

TEST(ParseAlbum, VisibilityLabelsComparedWhole) {
  struct Case {
    std::string label;
    Visibility expected;
  };
  // Only the two exact labels map to Public or Friend. A space inside the cell, or any other
  // wording, gives Private.
  const Case cases[] = {
      {"全員に公開", Visibility::Public},
      {"マイフレンドまで公開", Visibility::Friend},
      {"マイフレンドまで公開 ", Visibility::Private},
      {" 全員に公開", Visibility::Private},
      {"公開しない", Visibility::Private},
      {"友人まで公開", Visibility::Private},
  };
  for (const Case& c : cases) {
    AlbumPage page;
    page.visibility = c.label;
    EXPECT_EQ(parseAlbum(kBaseUrl, page.text(), kAlbumUrl).visibility, c.expected)
        << "label \"" << c.label << "\"";
  }
}

TEST(ParseAlbum, MissingRequiredRowNamesPageAndField) {
  struct Case {
    std::string remove;
    std::string field;
  };
  const Case cases[] = {
      {"<th>タイトル</th>", "title"},
      {"<th>説明文</th>", "description"},
      {"<th>公開範囲</th>", "visibility"},
      {"<th>作成日時</th>", "creation date"},
  };
  for (const Case& c : cases) {
    std::string text = AlbumPage{}.text();
    // Erasing only the header text leaves its value cell in place, so the row is found missing by
    // its header.
    text.erase(text.find(c.remove), c.remove.size());
    EXPECT_PRED2(contains, errorOf([&] { parseAlbum(kBaseUrl, text, kAlbumUrl); }),
                 "album page " + kAlbumUrl + ": field \"" + c.field + "\" not found (expected <");
  }
}

// The date error carries the page address as a prefix and still shows the bad month.
TEST(ParseAlbum, InvalidCreationDateIsAnError) {
  AlbumPage page;
  page.created = "2012年13月6日 9:05";
  const std::string error = errorOf([&] { parseAlbum(kBaseUrl, page.text(), kAlbumUrl); });
  EXPECT_PRED2(contains, error, "album page " + kAlbumUrl + ": ");
  EXPECT_PRED2(contains, error, "13");
}

TEST(ParseAlbumPictures, SizeParametersRemovedAndResolvedAgainstTheBase) {
  struct Case {
    std::string source;
    std::string expected;
  };
  // The pair is removed whether the names are upper or lower case, every repeated pair goes, and a
  // host other than the base is kept as written.
  const Case cases[] = {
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
  AlbumPage page;
  // Every picture shares id "1": pictures are not merged by id. The caption's entity is not
  // decoded.
  for (const Case& c : cases) page.pictures += pictureLines("1", c.source, "写真 &amp; 説明");
  const std::vector<AlbumPicture> pictures = parseAlbumPictures(kBaseUrl, page.text());
  // Pictures come back in page order, one for each list item.
  ASSERT_EQ(pictures.size(), std::size(cases));
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    EXPECT_EQ(pictures[i].image, cases[i].expected) << "source " << cases[i].source;
    EXPECT_EQ(pictures[i].description, "写真 &amp; 説明");
  }
}

// An empty caption stays an empty string. Markup, tabs and quotes in a caption are returned
// unchanged.
TEST(ParseAlbumPictures, CaptionsKeptAndNoPicturesGiveAnEmptyList) {
  AlbumPage page;
  page.pictures = pictureLines("11", "./img.php?filename=a_3_11.jpg&amp;m=pc", "") +
                  pictureLines("12", "./img.php?filename=a_3_12.jpg&amp;m=pc", "<b>海</b>\t\"空\"");
  const std::vector<AlbumPicture> pictures = parseAlbumPictures(kBaseUrl, page.text());
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(pictures[0].description, "");
  EXPECT_EQ(pictures[1].image, "https://sns.example.org/sns/img.php?filename=a_3_12.jpg&m=pc");
  EXPECT_EQ(pictures[1].description, "<b>海</b>\t\"空\"");

  EXPECT_TRUE(parseAlbumPictures(kBaseUrl, AlbumPage{}.text()).empty());
}

// A caption paragraph left open, as a browser tolerates, ends where a browser ends the paragraph:
// every picture is kept, and no caption runs on into the pictures after it.
TEST(ParseAlbumPictures, CaptionsEndWhereABrowserEndsTheParagraph) {
  auto picture = [](const std::string& id, const std::string& caption) {
    return pictureLines(id, "./img.php?filename=a_3_" + id + ".jpg&amp;m=pc", caption);
  };
  // rfind takes away the caption's own "</p>", so the caption then runs to "</li>" and keeps the
  // newline before it.
  auto leftOpen = [&](const std::string& id, const std::string& caption) {
    std::string lines = picture(id, caption);
    return lines.erase(lines.rfind("</p>"), 4);
  };
  // The site's picture markup without its paragraph or list item, as a page of the bare shape.
  auto bare = [](const std::string& id, const std::string& caption) {
    // No list item and no end tag. The newline after the caption is kept, and the next picture's
    // link ends it.
    return "<a href=\"./?m=pc&amp;a=page_fh_album_image_show&amp;id=" + id +
           "\"><img src=\"./img.php?filename=a_3_" + id +
           ".jpg&amp;m=pc\" /></a><a href=\"./?id=" + id + "\">写真を編集</a><p class=\"text\">" +
           caption + "\n";
  };
  struct Case {
    const char* name;
    std::string pictures;
    std::vector<std::string> captions;
  };
  // A caption left open ends at "</li>", a new "<p>", a block such as "<h3>", or "</td>". A closed
  // caption keeps whatever it holds, even "<p>" or "<div>", up to its own "</p>".
  const Case cases[] = {
      {"left open in their list items",
       leftOpen("11", "海") + leftOpen("12", "空"),
       {"海\n", "空\n"}},
      {"closed, holding a paragraph",
       picture("11", "海<p>続き") + leftOpen("12", "空<p>続き"),
       {"海<p>続き", "空"}},
      {"closed, holding a block",
       picture("11", "海<div>地図</div>") + leftOpen("12", "空<h3>見出し</h3>"),
       {"海<div>地図</div>", "空"}},
      {"the cell around it",
       "<table><tr><td><p class=\"photo\"><a href=\"./?a=page_fh_album_image_show\">"
       "<img src=\"./t.jpg\" /></a><a href=\"./?id=1\">写真を編集</a></p><p class=\"text\">海"
       "</td><td>隣</td></tr></table>\n",
       {"海"}},
      // An element a paragraph holds ends only itself.
      {"an object inside it",
       leftOpen("11", "動画<object><param name=\"a\" /></object><b>続き</b>"),
       {"動画<object><param name=\"a\" /></object><b>続き</b>\n"}},
      // Each caption once ran to the one "</p>" at the end of the page.
      {"one end tag at the very end of the page",
       bare("1", "一") + bare("2", "二") + "</p>\n",
       {"一\n", "二\n"}},
      {"never closed at all", bare("1", "一") + bare("2", "二"), {"一\n", "二\n"}},
      // The object lets the next picture's paragraph belong to it; the caption still ends at the
      // next picture's link, not at the one end tag far after it.
      {"an object left open in it",
       bare("1", "一<object>") + bare("2", "二") + "</p>\n",
       {"一<object>\n", "二\n"}},
  };
  for (const Case& c : cases) {
    AlbumPage page;
    page.pictures = c.pictures;
    std::vector<std::string> captions;
    // The captions are compared in order, so a lost or extra picture fails the case too.
    for (const AlbumPicture& p : parseAlbumPictures(kBaseUrl, page.text()))
      captions.push_back(p.description);
    EXPECT_EQ(captions, c.captions) << c.name;
  }
}

TEST(ParseAlbumLinks, EveryDetailLinkResolvedAgainstTheBase) {
  // Only the link around an image whose alt is "詳細を見る" counts, so album 9 is skipped.
  auto albumLine = [](const std::string& href, const std::string& alt) {
    return "<td><a href=\"" + href +
           "\"><img src=\"./img.php?filename=a_cover.jpg&amp;w=180&amp;h=180&amp;m=pc\" alt=\"" +
           alt + "\" /></a></td>\n";
  };
  const std::string page =
      "<html>\n<body>\n<div class=\"dparts albumList\"><div class=\"parts\">\n<table>\n<tr>\n" +
      albumLine("./?m=pc&amp;a=page_fh_album&amp;target_c_album_id=3", "詳細を見る") +
      albumLine("./?m=pc&amp;a=page_fh_album&amp;target_c_album_id=9", "写真") +
      albumLine("/sns/?m=pc&amp;a=page_fh_album&amp;target_c_album_id=5", "詳細を見る") +
      albumLine("./?m=pc&amp;a=page_fh_album&amp;target_c_album_id=3", "詳細を見る") +
      "</tr>\n</table>\n</div></div>\n</body>\n</html>\n";
  // Order and duplicates are kept: album 3 appears twice. The root-relative "/sns/" link resolves
  // against the host.
  EXPECT_EQ(parseAlbumLinks(kBaseUrl, page),
            (std::vector<std::string>{
                "https://sns.example.org/sns/?m=pc&a=page_fh_album&target_c_album_id=3",
                "https://sns.example.org/sns/?m=pc&a=page_fh_album&target_c_album_id=5",
                "https://sns.example.org/sns/?m=pc&a=page_fh_album&target_c_album_id=3"}));
  // A page with no album list gives an empty list, not an error.
  EXPECT_TRUE(parseAlbumLinks(kBaseUrl, AlbumPage{}.text()).empty());
}

// A single line of near-miss picture links (the caption paragraph never follows) gives nothing,
// without an engine limit; a picture after them is still found.
TEST(ParseAlbumPictures, ALongLineOfNearMisses) {
  std::string line;
  // A thousand picture-shaped items on one line, none followed by a caption paragraph.
  for (int i = 0; i < 1000; ++i) {
    line += "<p class=\"photo\"><a href=\"./?m=pc&amp;a=page_fh_album_image_show&amp;id=" +
            std::to_string(i) + "\"><img src=\"./img.php?filename=a_" + std::to_string(i) +
            ".jpg\" alt=\"\" /></a><br /><a href=\"./?id=" + std::to_string(i) +
            "\">写真を編集</a></p>";
  }
  ASSERT_GT(line.size(), 150000u);
  std::string fragments;
  // Show links around images, with no edit link or paragraph, repeated up to at least 64 KiB.
  while (fragments.size() < 65536)
    fragments += "<a href=\"x?a=page_fh_album_image_show\"><img src=\"y\" alt=\"\" /></a><br />";
  // Each text alone gives nothing. With one real picture added on the next line, exactly that
  // picture is found, caption included.
  for (const std::string& text : {line, fragments}) {
    EXPECT_TRUE(parseAlbumPictures(kBaseUrl, text).empty());
    const std::vector<AlbumPicture> pictures = parseAlbumPictures(
        kBaseUrl, text + "\n" + pictureLines("9", "./img.php?filename=last.jpg&amp;m=pc", "最後"));
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].image, "https://sns.example.org/sns/img.php?filename=last.jpg&m=pc");
    EXPECT_EQ(pictures[0].description, "最後");
  }
}

TEST(ParseAlbumLinks, AMegabyteLineOfOtherLinks) {
  std::string line;
  // About a megabyte of member links, none of them an album detail link.
  for (int i = 0; line.size() < (1 << 20); ++i)
    line += "<a href=\"./?m=pc&amp;a=page_f_home&amp;id=" + std::to_string(i) + "\">メンバー</a> ";
  EXPECT_TRUE(parseAlbumLinks(kBaseUrl, line).empty());
  // The one link around the picture, as a browser reads the line.
  const std::vector<std::string> links = parseAlbumLinks(
      kBaseUrl, line +
                    "<a href=\"./?m=pc&amp;a=page_fh_album&amp;id=3\"><img src=\"c.jpg\" "
                    "alt=\"詳細を見る\" /></a>");
  // Of the whole line, only the link around the image with the detail alt is returned.
  EXPECT_EQ(links,
            std::vector<std::string>{"https://sns.example.org/sns/?m=pc&a=page_fh_album&id=3"});
}
