/*
 * Builds archives from the sample export and from hand-made documents in a temporary folder, then
 * reads the written files back as text to check page names, entry order, links between neighbours,
 * splitting of long months and albums, images, hostile texts, cut-off or broken documents and
 * rebuilds. The OfflineArchive fixture owns a TempFolder with an ExportFolder inside it: the
 * ExportFolder writes the document, writeArchive builds the archive beside it, and page and
 * pageFiles read that archive. The helpers at, occurrences, names, anchorsOf and markupOf search
 * the pages; at also records a failure when its text is missing, so most checks are calls of at.
 */
#include "archive/offline_archive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>
#include <sstream>

#include "archive/archive_command.h"
#include "archive/archive_error.h"
#include "archive_fixture.h"
#include "document/document_reader.h"

namespace mirebay::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Each test gets a fresh temporary folder; m_export is declared after m_folder because it is built
// from m_folder's path, and members are initialised in declaration order.
class OfflineArchive : public ::testing::Test {
 protected:
  std::string page(const std::string& name) const {
    // Reads one file of the archive folder, which lies beside the document, by its plain name.
    return readText(m_export.archiveFolder() / name);
  }
  std::vector<std::string> pageFiles() const {
    // Every name in the archive folder, style.css and any subfolder included, sorted so a test can
    // compare the whole listing at once.
    std::vector<std::string> names;
    for (const auto& file : fs::directory_iterator(m_export.archiveFolder())) {
      names.push_back(file.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  ArchiveResult writeSample() {
    // The sample's images are written before its document, so only names that the sample leaves
    // out of its image list are reported missing.
    const SampleExport sample = sampleExport();
    m_export.addImages(sample.images);
    return writeArchive(m_export.writeDocument(sample.document));
  }

  TempFolder m_folder;
  ExportFolder m_export{m_folder.path()};
};

// Position of needle in text, failing the test when it is not there.
std::size_t at(const std::string& text, const std::string& needle) {
  const std::size_t pos = text.find(needle);
  // A failure is recorded here and npos returned, so a caller that compares positions for order
  // needs no check of its own.
  EXPECT_NE(pos, std::string::npos) << "missing: " << needle;
  return pos;
}

std::size_t occurrences(const std::string& text, const std::string& needle) {
  std::size_t count = 0;
  // The search resumes one byte after each match, so overlapping matches count: "aa" occurs twice
  // in "aaa".
  for (std::size_t pos = 0; (pos = text.find(needle, pos)) != std::string::npos; ++pos) ++count;
  return count;
}

std::vector<std::string> names(const std::string& prefix, int count) {
  std::vector<std::string> result;
  // names("p", 3) gives p0.png, p1.png and p2.png.
  for (int i = 0; i < count; ++i) result.push_back(prefix + std::to_string(i) + ".png");
  return result;
}

TEST_F(OfflineArchive, WritesEveryPageBesideTheDocument) {
  const ArchiveResult result = writeSample();

  EXPECT_EQ(result.indexPage, m_export.archiveFolder() / "index.html");
  EXPECT_EQ(result.entries, 5);
  EXPECT_EQ(result.comments, 5);
  EXPECT_EQ(result.albums, 3);
  EXPECT_EQ(result.pictures, 7);
  // Albums and their photos are named by the album's date, entries' anchors likewise.
  EXPECT_EQ(pageFiles(),
            (std::vector<std::string>{
                "2012-04.html", "2012-05.html", "2012-06.html", "album-20120503-1600.html",
                "album-20120520-0905.html", "album-20120601-2359.html", "albums.html",
                "entries-2012.html", "entries.html", "index.html", "photo-20120503-1600-1.html",
                "photo-20120503-1600-2.html", "photo-20120520-0905-1.html",
                "photo-20120520-0905-2.html", "photo-20120520-0905-3.html",
                "photo-20120601-2359-1.html", "photo-20120601-2359-2.html", "style.css"}));
  // A build must leave no folder with the .tmp name beside the document.
  EXPECT_FALSE(fs::exists(m_folder.path() / "tavsns_20170305_213005_archive.tmp"));

  const std::string home = page("index.html");
  at(home, "2017年3月5日 21:30:05 にエクスポートしたデータです。");
  // The notice of an unfinished document is absent because the sample document is complete.
  EXPECT_EQ(home.find("途中で終わっています"), std::string::npos);
  for (const char* count : {"<strong>5</strong>件", "<strong>5</strong>件", "<strong>3</strong>冊",
                            "<strong>7</strong>枚"}) {
    at(home, count);
  }
}

TEST_F(OfflineArchive, MonthPagesHoldTheirEntriesOldestFirstBetweenTheirNeighbours) {
  writeSample();
  const std::string may = page("2012-05.html");
  // Oldest first: each entry's position in the page comes before the next one's.
  EXPECT_LT(at(may, "上野で&quot;お花見&quot;"), at(may, "連休最後の日"));
  EXPECT_LT(at(may, "連休最後の日"), at(may, "朝ごはん"));
  at(may, "<time datetime=\"2012-05-20T08:45\">2012年5月20日(日) 08:45</time>");
  at(may, "<span class=\"category\">料理</span>");
  for (const char* flag : {"全体に公開", "友人まで公開", "非公開"}) at(may, flag);
  at(may, "rel=\"prev\" href=\"2012-04.html\"");
  at(may, "rel=\"next\" href=\"2012-06.html\"");
  at(may, "<a class=\"up\" href=\"index.html\">");
  // The sample's first month has no prev link and its last month no next link.
  EXPECT_EQ(page("2012-04.html").find("rel=\"prev\""), std::string::npos);
  EXPECT_EQ(page("2012-06.html").find("rel=\"next\""), std::string::npos);

  // Comments follow their entry's body and images, each with its name, date and photos.
  const std::size_t breakfast = at(may, "朝ごはん");
  // Every search starts at this entry's subject, so images and comments of other entries cannot
  // satisfy it; the entry's image comes first, then its comments, each comment's text before its
  // own photos.
  EXPECT_LT(breakfast, may.find("d_4_1.png", breakfast));
  EXPECT_LT(may.find("d_4_1.png", breakfast), may.find("おいしそう！<br>\nわたしも", breakfast));
  EXPECT_LT(may.find("わたしも作ってみたよ。", breakfast), may.find("dc_7_2.png", breakfast));

  const std::string home = page("index.html");
  // The home page lists each year under its heading, with each month linked and its entry count.
  EXPECT_LT(at(home, "<h3>2012年</h3>"), at(home, "href=\"2012-04.html\""));
  at(home, "<a href=\"2012-05.html\">5月<span class=\"count\">3件</span></a>");
}

TEST_F(OfflineArchive, LongMonthIsSplitAndUndatedEntriesGetTheirOwnPage) {
  json entries = json::array();
  // Three entries a day for 28 days make 84 dated entries, and the height bound cuts them at 30 a
  // part: 30, 30 and 24.
  for (int day = 1; day <= 28; ++day) {
    for (int hour = 0; hour < 3; ++hour) {
      char date[40];
      std::snprintf(date, sizeof date, "2013-02-%02dT%02d:00:00.000+09:00", day, hour + 10);
      entries.push_back(entry("e" + std::to_string(day) + "-" + std::to_string(hour), date));
    }
  }
  // An impossible day and an empty date both go to undated.html, the first shown with its recorded
  // text as written.
  entries.push_back(entry("日付の壊れた日記", "2013-02-30T10:00:00.000+09:00"));
  entries.push_back(entry("日付のない日記の中身", ""));
  writeArchive(m_export.writeDocument(document(entries)));

  const std::string first = page("2013-02.html"), second = page("2013-02-2.html"),
                    third = page("2013-02-3.html"), undated = page("undated.html");
  // Short entries: the height bound cuts the month, about 30 of them a part.
  auto articles = [](const std::string& html) { return occurrences(html, "<article"); };
  EXPECT_EQ(articles(first), 30u);
  EXPECT_EQ(articles(second), 30u);
  EXPECT_EQ(articles(third), 24u);
  at(first, "<h1>2013年2月 (1/3)</h1>");
  at(first, "rel=\"next\" href=\"2013-02-2.html\">2013年2月 (2/3) →");
  at(third, "rel=\"prev\" href=\"2013-02-2.html\"");
  // The month's last part leads on to the undated page.
  at(third, "rel=\"next\" href=\"undated.html\"");
  EXPECT_LT(at(first, ">e1-0<"), at(first, ">e1-1<"));
  at(third, ">e28-2<");
  EXPECT_EQ(articles(undated), 2u);
  at(undated, "2013-02-30T10:00:00.000+09:00");

  // Each part links the others by their days and lists its own entries, linked to their places.
  at(first,
     "<h2>この月の日記 84件（3ページ）<a class=\"all\" href=\"entries-2013.html#m2013-02\">");
  // Parts are named by their first and last days: 30 entries at three a day fill days 1 to 10, the
  // next 30 days 11 to 20, and the last 24 days 21 to 28.
  at(second,
     "<ol class=\"parts\"><li><a href=\"2013-02.html\">1日〜10日</a></li><li "
     "class=\"here\">11日〜20日</li><li><a href=\"2013-02-3.html\">21日〜28日</a></li></ol>");
  // The contents link each entry by an anchor made of e, its date as yyyymmdd and its time as
  // hhmm, labelled with its day, weekday and time.
  at(first,
     "<li><a href=\"#e20130201-1000\"><span class=\"day\">1日(金) 10:00</span>e1-0</a></li>");
  // Thirty day labels per part: each part's contents list only its own entries, not the month's
  // 84.
  EXPECT_EQ(occurrences(first, "<span class=\"day\">"), 30u);
  at(second, "<a href=\"#e20130211-1000\">");
  EXPECT_EQ(occurrences(second, "<span class=\"day\">"), 30u);
  at(second, "<article class=\"entry\" id=\"e20130211-1000\">");

  const std::string home = page("index.html");
  // The home page counts the whole month once, 84, not part by part.
  at(home, "<a href=\"2013-02.html\">2月<span class=\"count\">84件</span></a>");
  at(home, "<a href=\"undated.html\">日付のない日記</a> 2件");
}

TEST_F(OfflineArchive, AnEntryTallerThanAFewScreensStandsAlone) {
  // Two hundred lines make the middle entry taller than the bound on its own, so it takes a part
  // alone and its short neighbours go to the parts before and after it, oldest first although the
  // document lists them newest first.
  std::string lines;
  for (int i = 0; i < 200; ++i) lines += "とても長い日記の一行です。<br />\r\n";
  writeArchive(m_export.writeDocument(
      document(json::array({entry("後", "2015-03-03T10:00:00.000+09:00", "短い"),
                            entry("長い", "2015-03-02T10:00:00.000+09:00", lines),
                            entry("前", "2015-03-01T10:00:00.000+09:00", "短い")}))));
  const std::string parts[] = {page("2015-03.html"), page("2015-03-2.html"),
                               page("2015-03-3.html")};
  for (const auto& [part, subject] :
       {std::pair{0, "前"}, std::pair{1, "長い"}, std::pair{2, "後"}}) {
    EXPECT_EQ(occurrences(parts[part], "<article"), 1u);
    at(parts[part], std::string("<h2>") + subject + "</h2>");
  }
}

TEST_F(OfflineArchive, PagesAreBoundedByTheirImagesAndLongAlbumsSplitIntoParts) {
  // From file:// most browsers load every image of a page at once, lazy or not.
  json pictures = json::array();
  for (const std::string& name : names("p", 130)) pictures.push_back(picture(name));
  // Entry a carries 40 images plus 20 in its comment and b carries 60, so the image bound keeps
  // them apart; c's 150 stand alone, and d follows in a fourth part. No image files are written
  // here.
  writeArchive(m_export.writeDocument(document(
      json::array({entry("a", "2014-01-01T10:00:00.000+09:00", "", names("a", 40),
                         json::array({comment("c", "", "", names("c", 20))})),
                   entry("b", "2014-01-02T10:00:00.000+09:00", "", names("b", 60)),
                   entry("c", "2014-01-03T10:00:00.000+09:00", "", names("big", 150)),
                   entry("d", "2014-01-04T10:00:00.000+09:00")}),
      json::array(
          {album("空", "2014-01-06T10:00:00.000+09:00", "", json::array()),
           album("長いアルバム", "2014-01-05T10:00:00.000+09:00", "", pictures, "説明")}))));

  const std::string first = page("2014-01.html"), second = page("2014-01-2.html"),
                    third = page("2014-01-3.html");
  EXPECT_EQ(occurrences(first, "<article"), 1u);
  EXPECT_EQ(occurrences(second, "<article"), 1u);
  EXPECT_EQ(occurrences(third, "<article"), 1u);  // 150 images: beyond both bounds on its own
  at(third, "<h1>2014年1月 (3/4)</h1>");
  EXPECT_EQ(occurrences(page("2014-01-4.html"), "<article"), 1u);

  // The long album's 130 pictures split 60, 60 and 10, its later parts named with -2 and -3.
  EXPECT_EQ(occurrences(page("album-20140105-1000.html"), "<figure"), 60u);
  EXPECT_EQ(occurrences(page("album-20140105-1000-2.html"), "<figure"), 60u);
  const std::string last = page("album-20140105-1000-3.html");
  EXPECT_EQ(occurrences(last, "<figure"), 10u);
  at(last, "<h1>長いアルバム (3/3)</h1>");
  at(last, "rel=\"prev\" href=\"album-20140105-1000-2.html\">← 長いアルバム (2/3)</a>");
  // The last part's next link leads to the following album by date, the empty one, whose page says
  // it has no photos.
  at(last, "rel=\"next\" href=\"album-20140106-1000.html\">空 →</a>");
  EXPECT_EQ(last.find("説明"), std::string::npos);  // the description opens the album only
  at(page("album-20140105-1000.html"), "説明");
  at(page("albums.html"), "<h3><a href=\"album-20140105-1000.html\">長いアルバム</a></h3>");
  at(page("album-20140106-1000.html"), "写真はありません。");
}

// The entries' anchors on the given pages, as "file#anchor".
std::set<std::string> anchorsOf(const std::vector<std::string>& files,
                                const std::function<std::string(const std::string&)>& read) {
  // Each entry is an article with its id as the first attribute; the id runs to the next quote.
  const std::string article = "<article class=\"entry\" id=\"";
  std::set<std::string> anchors;
  for (const std::string& file : files) {
    const std::string html = read(file);
    // pos moves past the matched prefix before reading the id, so the next search starts after it.
    for (std::size_t pos = 0; (pos = html.find(article, pos)) != std::string::npos;) {
      pos += article.size();
      anchors.insert(file + "#" + html.substr(pos, html.find('"', pos) - pos));
    }
  }
  return anchors;
}

TEST_F(OfflineArchive, EntriesKeepTheirPlaceWhenALaterExportAddsToTheDiary) {
  // Two entries of one minute, and two without a date, in the site's newest-first order.
  json entries = json::array({entry("同じ分の二つめ", "2012-05-06T21:30:00.000+09:00"),
                              entry("同じ分の一つめ", "2012-05-06T21:30:00.000+09:00"),
                              entry("四月", "2012-04-29T10:05:00.000+09:00"),
                              entry("日付なしA", "", "本文A"), entry("日付なしB", "", "本文B")});
  writeArchive(m_export.writeDocument(document(entries)));
  // Five anchors, the two undated entries' included: the two dated entries of one minute are told
  // apart by a _2 suffix.
  const std::set<std::string> before = anchorsOf(pageFiles(), [&](auto& f) { return page(f); });
  EXPECT_EQ(before.size(), 5u);
  EXPECT_TRUE(before.contains("2012-05.html#e20120506-2130"));
  EXPECT_TRUE(before.contains("2012-05.html#e20120506-2130_2"));
  EXPECT_TRUE(before.contains("2012-04.html#e20120429-1005"));
  // The same minute keeps the site's order: the one listed first is the newer.
  const std::string may = page("2012-05.html");
  // The suffix follows the site's listing, not time: the entry listed first, the newer one, keeps
  // the plain anchor, while the older one, shown above it, gets _2.
  EXPECT_LT(at(may, "id=\"e20120506-2130_2\">\n<h2>同じ分の一つめ"),
            at(may, "id=\"e20120506-2130\">\n<h2>同じ分の二つめ"));

  // A later export: new entries at the front of the listing, one of them in an old month.
  entries.insert(entries.begin(), entry("六月", "2012-06-01T09:00:00.000+09:00"));
  entries.insert(entries.begin() + 1, entry("五月の末", "2012-05-31T09:00:00.000+09:00"));
  // The second build adds a new month and an entry to an existing month; every old anchor must
  // still name the same file and id, so links into the archive keep working.
  writeArchive(m_export.writeDocument(document(entries)));
  const std::set<std::string> after = anchorsOf(pageFiles(), [&](auto& f) { return page(f); });
  EXPECT_EQ(after.size(), 7u);
  for (const std::string& anchor : before) EXPECT_TRUE(after.contains(anchor)) << anchor;
}

TEST_F(OfflineArchive, IndexesListEveryEntryAndAlbumOldestFirstUnderYearAndMonth) {
  writeSample();
  // An overview of the years and months, then a page a year with every entry.
  at(page("entries.html"),
     "<h2><a href=\"entries-2012.html\">2012年</a><span class=\"count\">5件</span></h2>\n<ul "
     "class=\"months\"><li><a href=\"entries-2012.html#m2012-04\">4月<span "
     "class=\"count\">1件</span></a></li>");
  // Each month heading of the year page carries the m anchor that the overview and the month
  // page's all link point to.
  const std::string index = page("entries-2012.html");
  EXPECT_LT(at(index, "<h2 id=\"m2012-04\"><a href=\"2012-04.html\">4月</a>"),
            at(index,
               "<h2 id=\"m2012-05\"><a href=\"2012-05.html\">5月</a><span "
               "class=\"count\">3件</span></h2>"));
  at(page("2012-05.html"), "<a class=\"all\" href=\"entries-2012.html#m2012-05\">");
  // Each line of the year page carries day and time, the subject linked to the entry's anchor on
  // its month page, and its category, comment count and photo count.
  at(index,
     "<li><span class=\"day\">3日(木) 14:20</span><a "
     "href=\"2012-05.html#e20120503-1420\">上野で&quot;お花見&quot;</a><span "
     "class=\"tally\"><span class=\"category\">おでかけ</span>コメント2 写真3</span></li>");
  std::size_t last = 0;
  // Subjects must appear at rising positions, oldest first across the whole year.
  for (const char* subject :
       {"はじめての日記", "上野で&quot;お花見", "連休最後の日", "朝ごはん", "梅雨入り"}) {
    const std::size_t pos = at(index, std::string("\">") + subject);
    EXPECT_LT(last, pos) << subject;
    last = pos;
  }

  const std::string albums = page("albums.html");
  // Albums are grouped under a year heading, each month heading followed by that month's albums,
  // in date order.
  last = at(albums, "<h2>2012年</h2>");
  for (const char* title : {"5月", "お花見", "うちの猫", "6月", "未整理の写真"}) {
    const std::size_t pos = at(albums, std::string(">") + title + "<");
    EXPECT_LT(last, pos) << title;
    last = pos;
  }
  // Every page leads to both indexes.
  for (const std::string& name : pageFiles()) {
    // style.css is skipped; every HTML page must carry the same pair of links to the two indexes.
    if (!name.ends_with(".html")) continue;
    at(page(name), "<a href=\"entries.html\">日記の一覧</a><a href=\"albums.html\">アルバム</a>");
  }
  at(page("index.html"), "<a class=\"index-link\" href=\"entries.html\">");
}

TEST_F(OfflineArchive, EveryAlbumPictureHasAPageBackToItsAlbumAndOnToItsNeighbours) {
  writeSample();
  const std::string second = page("photo-20120520-0905-2.html");
  at(second, "<title>うちの猫 写真 2 / 3 - 日記とアルバム</title>");
  // Image sources reach the image folder beside the archive through a relative path starting with
  // "..".
  at(second, "<img src=\"../20170305_213005/ai_7.png\"");
  at(second, "<figcaption><div class=\"text\">ねむい</div>");
  at(second, "rel=\"prev\" href=\"photo-20120520-0905-1.html\"");
  // The up link returns to the album at the picture's figure id, which the album page declares
  // below.
  at(second, "<a class=\"up\" href=\"album-20120520-0905.html#photo-2\">アルバムへ戻る</a>");
  at(second, "rel=\"next\" href=\"photo-20120520-0905-3.html\"");
  at(second, "<a href=\"../20170305_213005/ai_7.png\">元の画像</a>");
  EXPECT_EQ(page("photo-20120520-0905-1.html").find("rel=\"prev\""), std::string::npos);
  EXPECT_EQ(page("photo-20120520-0905-3.html").find("rel=\"next\""), std::string::npos);
  at(page("album-20120520-0905.html"), "<figure class=\"picture\" id=\"photo-2\">");

  // A picture on a later part of a long album leads back to that part.
  json pictures = json::array();
  // Seventy pictures at 60 a part: the 61st is the first of part 2, so its page's up link names
  // that part.
  for (const std::string& name : names("p", 70)) pictures.push_back(picture(name));
  m_export.addImages(names("p", 70));
  writeArchive(m_export.writeDocument(document(
      json::array(), json::array({album("長い", "2014-01-05T10:00:00.000+09:00", "", pictures)}))));
  at(page("photo-20140105-1000-61.html"),
     "<a class=\"up\" href=\"album-20140105-1000-2.html#photo-61\">");
  at(page("album-20140105-1000-2.html"), "<figure class=\"picture\" id=\"photo-61\">");
}

TEST_F(OfflineArchive, ImagesLinkRelativelyAndMissingOnesAreListedOnce) {
  const ArchiveResult result = writeSample();
  const std::string may = page("2012-05.html");
  // An entry's image is wrapped in a link to the full file and loads lazily, with its name as alt
  // text.
  at(may,
     "<a class=\"picture-link\" href=\"../20170305_213005/d_2_1.png\"><img "
     "src=\"../20170305_213005/d_2_1.png\" alt=\"d_2_1.png\" loading=\"lazy\"");
  // Names are percent-encoded in src, each byte that is not unreserved written as %XX.
  at(page("2012-04.html"),
     "src=\"../20170305_213005/%E7%8C%AB%E3%81%AE%E5%86%99%E7%9C%9F%2050%25.png\"");
  // A missing image is shown as a placeholder holding its name instead of an img element.
  at(may, "<span class=\"missing-image\">画像がありません<br><small>d_2_2 #1.png</small></span>");
  at(page("album-20120520-0905.html"),
     "<a class=\"picture-link\" href=\"photo-20120520-0905-2.html\"><img "
     "src=\"../20170305_213005/ai_7.png\"");
  at(page("albums.html"),
     "<a class=\"cover\" href=\"album-20120520-0905.html\"><img "
     "src=\"../20170305_213005/a_2_cover.png\"");
  // The missing image is listed once, and the home page names it with a link to the page that
  // shows it.
  EXPECT_EQ(result.missingImages, std::vector<std::string>{"d_2_2 #1.png"});
  at(page("index.html"),
     "<li><code>d_2_2 #1.png</code> <a href=\"2012-05.html\">掲載ページ</a></li>");

  // Names that cannot be a file of the image folder are missing too, however they are written;
  // an empty name has nothing to list.
  m_export.addImage("ok.png");
  // Only ok.png exists; of the other names, the empty one lists nothing and the second gone.png
  // adds nothing.
  writeArchive(m_export.writeDocument(document(json::array(
      {entry("s", "2012-05-06T21:30:00.000+09:00", "",
             {"../ok.png", "sub/ok.png", "..", "", "gone.png", "gone.png", "ok.png"})}))));
  // Reading the same document again gives the list in order of first appearance.
  const ArchiveResult again = writeArchive(m_export.documentPath());
  EXPECT_EQ(again.missingImages,
            (std::vector<std::string>{"../ok.png", "sub/ok.png", "..", "gone.png"}));
  // A refused name is not turned into a src with its slash encoded, while the valid name still is.
  EXPECT_EQ(page("2012-05.html").find("src=\"../20170305_213005/..%2Fok.png"), std::string::npos);
  at(page("2012-05.html"), "src=\"../20170305_213005/ok.png\"");
}

// The elements and attributes of a page as written: tags named "tag", attributes "tag@name",
// link targets "href=value". The pages quote every value with '"', so a '<' of the text that
// escaped the sanitizer shows up here as an element of its own.
std::set<std::string> markupOf(const std::string& html) {
  // Goes from each '<' to its tag: closing tags and anything opened by '<!' are skipped to their
  // '>', otherwise the letters and digits after '<' are the tag name.
  std::set<std::string> found;
  for (std::size_t pos = 0; (pos = html.find('<', pos)) != std::string::npos;) {
    if (html[pos + 1] == '/' || html[pos + 1] == '!') {
      pos = html.find('>', pos);
      continue;
    }
    std::size_t i = pos + 1;
    while (i < html.size() && std::isalnum(static_cast<unsigned char>(html[i]))) ++i;
    const std::string tag = html.substr(pos + 1, i - pos - 1);
    found.insert(tag);
    while (i < html.size() && html[i] != '>') {
      if (html[i] == ' ') {
        ++i;
        continue;
      }
      // An attribute name runs to '=', a space or '>'; one without a value is recorded as well.
      const std::size_t nameEnd = html.find_first_of("= >", i);
      const std::string name = html.substr(i, nameEnd - i);
      found.insert(tag + "@" + name);
      i = nameEnd;
      // Values start with '="', so the value runs from two past '=' to the next quote:
      // href="a.html" gives href=a.html.
      if (html[i] == '=') {
        const std::size_t valueEnd = html.find('"', i + 2);
        if (name == "href" || name == "src") {
          found.insert(name + "=" + html.substr(i + 2, valueEnd - i - 2));
        }
        i = valueEnd + 1;
      }
    }
    // Restarts at the '>' or the end of the text, so the next search finds the next tag.
    pos = i;
  }
  return found;
}

TEST_F(OfflineArchive, HostileTextsCannotBecomeMarkup) {
  // One hostile text, used as entry body, comment body, album description and caption, holds a
  // script, event handlers, a javascript link, an iframe, an imported style, svg, an unclosed div
  // tag and a single allowed https link.
  const std::string hostile =
      "<script>document.title='x'</script><img src=x onerror=alert(1)>"
      "<a href=\"javascript:alert(1)\" onclick=\"alert(2)\">j</a><iframe src=\"https://r.test/\">"
      "<style>@import 'https://r.test/x.css'</style><svg onload=alert(1)><div "
      "<a href=\"https://ok.test/\" style=\"x\">ok</a><b class=x>b";
  // This image name carries a quote and an event handler; it exists on disk, so it must be shown,
  // percent-encoded inside src.
  const std::string imageName = "p\" onerror=\"alert(1).png";
  m_export.addImage(imageName);
  writeArchive(m_export.writeDocument(document(
      json::array({entry("</title><script>alert(1)</script>", "2012-05-06T21:30:00.000+09:00",
                         hostile, {"x\"><script>.png", imageName},
                         json::array({comment("<b onclick=x>名前</b>", "2012", hostile)}),
                         "\"><script>", "<script>")}),
      json::array({album("<script>", "", "<script>", json::array({picture(imageName, hostile)}),
                         hostile, "<x>")}))));

  // Every tag and tag@attribute on any page must be one of these; anything else means text turned
  // into markup.
  const std::set<std::string> allowed = {"html",
                                         "html@lang",
                                         "head",
                                         "meta",
                                         "meta@charset",
                                         "meta@http-equiv",
                                         "meta@name",
                                         "meta@content",
                                         "title",
                                         "link",
                                         "link@rel",
                                         "link@href",
                                         "body",
                                         "header",
                                         "header@class",
                                         "div",
                                         "div@class",
                                         "nav",
                                         "nav@class",
                                         "main",
                                         "footer",
                                         "footer@class",
                                         "h1",
                                         "h1@class",
                                         "h2",
                                         "h2@id",
                                         "h3",
                                         "h3@id",
                                         "p",
                                         "p@class",
                                         "span",
                                         "span@class",
                                         "small",
                                         "time",
                                         "time@datetime",
                                         "article",
                                         "article@class",
                                         "article@id",
                                         "section",
                                         "section@class",
                                         "figure",
                                         "figure@class",
                                         "figure@id",
                                         "figcaption",
                                         "ul",
                                         "ul@class",
                                         "ol",
                                         "ol@class",
                                         "li",
                                         "li@class",
                                         "code",
                                         "strong",
                                         "br",
                                         "b",
                                         "a",
                                         "a@class",
                                         "a@rel",
                                         "a@href",
                                         "img",
                                         "img@src",
                                         "img@alt",
                                         "img@loading",
                                         "img@decoding"};
  const std::string encodedImage = "../20170305_213005/p%22%20onerror%3D%22alert%281%29.png";
  std::set<std::string> links;
  for (const std::string& name : pageFiles()) {
    if (!name.ends_with(".html")) continue;
    SCOPED_TRACE(name);
    const std::string html = page(name);
    // Each page carries the same Content-Security-Policy, which allows no scripts and only
    // same-origin images and styles, whatever the markup holds.
    at(html,
       "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src "
       "'self'; style-src 'self'; base-uri 'none'; form-action 'none'\">");
    for (const std::string& item : markupOf(html)) {
      // Link targets are collected across all pages and checked once below.
      if (item.starts_with("href=") || item.starts_with("src=")) {
        links.insert(item.substr(item.find('=') + 1));
      } else {
        EXPECT_TRUE(allowed.contains(item)) << item;
      }
    }
  }
  // Pages (or places on them), the style sheet, the one image that exists, and the one http(s)
  // link of the texts.
  for (const std::string& link : links) {
    const std::string file = link.substr(0, link.find('#'));
    // A link is local when its file part is empty (a place on the same page), names a file in the
    // archive, or is the encoded image.
    const bool local =
        file.empty() || fs::exists(m_export.archiveFolder() / file) || link == encodedImage;
    EXPECT_TRUE(local || link == "https://ok.test/") << link;
  }
  // The image with the hostile name must still appear, encoded, so escaping kept it rather than
  // dropping it.
  EXPECT_TRUE(links.contains(encodedImage));
  // The unclosed tag ends inside its own element: the text cannot open a <div>.
  at(page("2012-05.html"),
     "&lt;div <a href=\"https://ok.test/\" rel=\"noopener noreferrer\">ok"
     "</a><b>b</b></div>");
}

TEST_F(OfflineArchive, DocumentsLeftByFailedRunsStillGiveAnArchive) {
  // Each row holds a document text, the counts writeArchive must report, whether the document
  // counts as complete, and the images it must list as missing.
  struct Case {
    const char* text;
    int entries, comments, albums, pictures;
    bool complete;
    std::vector<std::string> missing;
  };
  // In these rows a document is complete exactly when it has both keys; values of the wrong type
  // are skipped, as the bare numbers 1, 3 and 7 are, and a picture object with no file name still
  // counts but lists nothing missing.
  const Case cases[] = {
      {R"({"entries": [{"subject": "途中", "created_at": "2012-05-06T21:30:00.000+09:00"}]})",
       1,
       0,
       0,
       0,
       false,
       {}},
      {R"({"entries": [], "albums": [{}]})", 0, 0, 1, 0, true, {}},
      {R"({})", 0, 0, 0, 0, false, {}},
      {R"({"entries": [{"subject": 5, "images": "x", "comments": [1, {"name": null}]}, 3],
           "albums": {"x": 1}})",
       1,
       1,
       0,
       0,
       true,
       {}},
      {R"({"entries": [], "albums": [{"cover": "c.png", "images": [{}, {"filename": "x.png"}, 7]}]})",
       0,
       0,
       1,
       2,
       true,
       {"c.png", "x.png"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ArchiveResult result = writeArchive(m_export.writeDocumentText(c.text));
    EXPECT_EQ(result.entries, c.entries);
    EXPECT_EQ(result.comments, c.comments);
    EXPECT_EQ(result.albums, c.albums);
    EXPECT_EQ(result.pictures, c.pictures);
    EXPECT_EQ(result.missingImages, c.missing);
    EXPECT_EQ(page("index.html").find("途中で終わっています") != std::string::npos, !c.complete);
    for (const std::string& name : pageFiles()) {
      // None of these albums has a subject, so each album page must show the untitled heading.
      if (name.starts_with("album-")) at(page(name), "(無題のアルバム)");
    }
  }
}

// A document cut at any byte inside its root (its run killed while writing it) gives the
// archive of the entries and albums completed before the cut, and says what was cut.
TEST_F(OfflineArchive, ADocumentCutOffGivesTheArchiveOfItsCompleteEntriesAndAlbums) {
  const json entries[] = {
      entry("春の\"散歩\"", "2012-05-06T21:30:00.000+09:00", "湖まで\r\n歩いた", {"a.jpg"},
            json::array({comment("member_b", "2012-05-07T08:05:00.000+09:00", "いいね")})),
      entry("二つ目", "2012-12-24T07:00:00.000+09:00")};
  const json albums[] = {album("湖", "2012-05-06T22:10:00.000+09:00", "c.jpg",
                               json::array({picture("p.jpg", "夕方")}))};
  // The document is built by hand with CRLF breaks so that the byte where each entry and album
  // ends is known exactly.
  std::string text = "{\r\n  \"entries\": [";
  std::vector<std::size_t> entryEnds, albumEnds;
  auto append = [&](const json& unit, std::vector<std::size_t>& ends) {
    text += (ends.empty() ? "\r\n    " : ",\r\n    ") + unit.dump(2);
    // ends gets the size just past each unit's closing brace; a cut at that size or later holds
    // the whole unit.
    ends.push_back(text.size());
  };
  for (const json& unit : entries) append(unit, entryEnds);
  text += "\r\n  ],\r\n  \"albums\": [";
  for (const json& unit : albums) append(unit, albumEnds);
  text += "\r\n  ]\r\n}";

  auto completeBefore = [](const std::vector<std::size_t>& ends, std::size_t size) {
    return static_cast<std::size_t>(
        std::count_if(ends.begin(), ends.end(), [&](std::size_t end) { return end <= size; }));
  };
  // Every prefix from one byte to one short of the whole must parse, keep exactly the units it
  // holds in full, count as incomplete, and name its own length.
  for (std::size_t size = 1; size < text.size(); ++size) {
    SCOPED_TRACE(size);
    const ExportDocument document = parseExportDocument(text.substr(0, size), "tavsns_1.txt");
    ASSERT_EQ(document.entries.size(), completeBefore(entryEnds, size));
    ASSERT_EQ(document.albums.size(), completeBefore(albumEnds, size));
    EXPECT_FALSE(document.complete);
    at(document.cut,
       "the export document tavsns_1.txt is cut off after " + std::to_string(size) + " bytes");
  }
  EXPECT_EQ(parseExportDocument(text, "tavsns_1.txt").cut, "");

  // Cut inside the second entry: the command builds the archive of the first and says so.
  const fs::path path = m_export.writeDocumentText(text.substr(0, entryEnds[1] - 3));
  std::ostringstream out, err;
  EXPECT_EQ(runArchiveCommand(path, out, err), 0);
  at(err.str(), "warning: the export document " + path.string() + " is cut off after " +
                    std::to_string(entryEnds[1] - 3) +
                    " bytes, in its entry 2 (the run writing it ended abruptly): the archive "
                    "holds only what came before\n");
  // Three bytes before the second entry's end lands inside it, so the archive holds only the first
  // entry and its comment.
  at(out.str(), "1 entries, 1 comments, 0 albums");
  at(page("index.html"), "途中で終わっています");
  at(page("2012-05.html"), "いいね");
  const std::string cutPages = page("2012-05.html");

  // A power cut: the file's length reached the disk, its last blocks did not and read as zeros.
  // It is the same cut, and gives the same pages.
  const std::size_t written = entryEnds[1] - 3;
  // Pads with zero bytes up to the next multiple of 4096, as a disk leaves a tail that was never
  // written: a cut after 500 bytes gets 3596 zeros.
  m_export.writeDocumentText(text.substr(0, written) + std::string(4096 - written % 4096, '\0'));
  std::ostringstream zeroOut, zeroErr;
  EXPECT_EQ(runArchiveCommand(path, zeroOut, zeroErr), 0) << zeroErr.str();
  at(zeroErr.str(), "warning: the export document " + path.string() + " is cut off after " +
                        std::to_string(written) + " bytes");
  at(zeroErr.str(), "in its entry 2");
  // Trailing zeros end the document where the cut did, so output and page match byte for byte.
  EXPECT_EQ(zeroOut.str(), out.str());
  EXPECT_EQ(page("2012-05.html"), cutPages);
  // Zeros alone hold nothing to read.
  m_export.writeDocumentText(std::string(4096, '\0'));
  // A file of only zeros has no root to read, so the build fails outright.
  EXPECT_THROW(writeArchive(path), ArchiveError);
}

TEST_F(OfflineArchive, RefusesDocumentsThatDoNotParseWithTheirName) {
  // Empty text, a top-level array, a top-level string, an invalid UTF-8 byte and a number too
  // large for a double must each fail with the document's path in the message.
  const char* texts[] = {"", "[]", "\"entries\"", "{\"entries\": [\"\xff\"]}",
                         "{\"entries\": [{\"subject\": 1e999}], \"albums\": []}"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    const fs::path document = m_export.writeDocumentText(text);
    try {
      writeArchive(document);
      ADD_FAILURE() << "no error";
    } catch (const ArchiveError& error) {
      EXPECT_NE(std::string(error.what()).find(document.string()), std::string::npos)
          << error.what();
    }
    // A refused document leaves no archive folder behind.
    EXPECT_FALSE(fs::exists(m_export.archiveFolder()));
  }
  // A missing document is refused the same way.
  EXPECT_THROW(writeArchive(m_folder.path() / "tavsns_none.txt"), ArchiveError);

  // Only a regular file is read: a FIFO is not waited on, a device not read without end.
  const fs::path document = m_export.documentPath();
  fs::remove(document);
  // A FIFO would make an ordinary open block until some writer appeared, so the file's type must
  // be checked first.
  ASSERT_EQ(::mkfifo(document.c_str(), 0600), 0);
  auto refusal = [&] {
    try {
      writeArchive(document);
    } catch (const ArchiveError& error) {
      return std::string(error.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(refusal(), "cannot read " + document.string() + ": not a regular file");
  fs::remove(document);
  // A link to a device is refused too, with the same message, so the check looks at what a link
  // names.
  fs::create_symlink("/dev/zero", document);
  EXPECT_EQ(refusal(), "cannot read " + document.string() + ": not a regular file");
  EXPECT_FALSE(fs::exists(m_export.archiveFolder()));
}

TEST_F(OfflineArchive, RebuildLeavesNoPageOfTheOldArchive) {
  writeSample();
  // A second build with a single entry replaces the whole archive: none of the sample's months or
  // albums remain beside the new pages.
  writeArchive(m_export.writeDocument(
      document(json::array({entry("新しい", "2013-01-02T03:04:00.000+09:00")}))));
  EXPECT_EQ(pageFiles(),
            (std::vector<std::string>{"2013-01.html", "albums.html", "entries-2013.html",
                                      "entries.html", "index.html", "style.css"}));
}

// A link, FIFO or folder under a page's name, in the archive or in the folder it is built in, is
// neither followed nor waited for: the pages are written anew beside it.
TEST_F(OfflineArchive, ThingsUnderPageNamesAreNeitherFollowedNorWaitedFor) {
  writeSample();
  const fs::path outside = m_folder.path() / "outside.html";
  writeText(outside, "not ours");
  // The .tmp folder beside the archive gets the same three things as the archive folder.
  const fs::path building = m_export.archiveFolder().string() + ".tmp";
  fs::create_directory(building);
  for (const fs::path& folder : {m_export.archiveFolder(), building}) {
    for (const char* name : {"index.html", "albums.html", "style.css"}) fs::remove(folder / name);
    // A link to an outside file, a FIFO and a folder sit under the names of three written files.
    fs::create_symlink(outside, folder / "index.html");
    ASSERT_EQ(::mkfifo((folder / "albums.html").c_str(), 0644), 0);
    fs::create_directory(folder / "style.css");
  }
  writeSample();
  // The outside file is unchanged, so writing did not go through the link.
  EXPECT_EQ(readText(outside), "not ours");
  for (const std::string& name : pageFiles())
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(m_export.archiveFolder() / name))) << name;
  at(page("index.html"), "<html");
}

TEST_F(OfflineArchive, CommandPrintsTheIndexAndMissingImagesOrTheError) {
  const SampleExport sample = sampleExport();
  m_export.addImages(sample.images);
  m_export.writeDocument(sample.document);
  std::ostringstream out, err;
  EXPECT_EQ(runArchiveCommand(m_export.documentPath(), out, err), 0);
  at(out.str(), "archive: " + (m_export.archiveFolder() / "index.html").string() + "\n");
  // A missing image is the only warning, on err, while out names the index.
  EXPECT_EQ(err.str(), "warning: missing image d_2_2 #1.png\n");

  // Named bare, from the folder it is in, as a person in a terminal would.
  const fs::path before = fs::current_path();
  // The working folder is put back right after the run, before any check, so the lines and tests
  // that follow start where they did.
  fs::current_path(m_export.documentPath().parent_path());
  std::ostringstream bareOut, bareErr;
  const int bareStatus = runArchiveCommand(m_export.documentPath().filename(), bareOut, bareErr);
  fs::current_path(before);
  EXPECT_EQ(bareStatus, 0) << bareErr.str();
  // Given a bare name, the printed index path is relative too, starting from "." rather than made
  // absolute.
  at(bareOut.str(),
     "archive: " + (fs::path(".") / m_export.archiveFolder().filename() / "index.html").string() +
         "\n");

  m_export.writeDocumentText("[{");
  std::ostringstream out2, err2;
  // Text that does not parse makes the command return 1 and write only to err.
  EXPECT_EQ(runArchiveCommand(m_export.documentPath(), out2, err2), 1);
  EXPECT_EQ(out2.str(), "");
  EXPECT_TRUE(err2.str().starts_with("error: the export document ")) << err2.str();
}

}  // namespace
}  // namespace mirebay::test
