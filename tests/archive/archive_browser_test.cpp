// The archive's pages in the real browser engine, opened from file:// as a user opens them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <set>

#include "archive/offline_archive.h"
#include "archive_fixture.h"
#include "browser_crawl.h"

namespace mirebay::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Each test gets its own temporary folder and export. browser() is shared across tests, and main
// never tears it down, so SetUp empties its logs to keep one test's requests and messages out of
// the next.
class ArchiveInBrowser : public ::testing::Test {
 protected:
  void SetUp() override { browser().clearLogs(); }

  // Writes the sample's image files and document, then returns the indexPage of what writeArchive
  // produces, which tests use as their starting page. sample.missingImage gets no file, so its
  // placeholder is checked later.
  fs::path writeSample() {
    const SampleExport sample = sampleExport();
    m_export.addImages(sample.images);
    return writeArchive(m_export.writeDocument(sample.document)).indexPage;
  }

  // Declared before m_export, which is built from its path. Members are constructed in declaration
  // order, so swapping the two would read an unconstructed path.
  TempFolder m_folder;
  ExportFolder m_export{m_folder.path()};
};

TEST_F(ArchiveInBrowser, ShowsEverySubjectAndAlbumTitleAsText) {
  // Multisets count duplicates. A subject that appears on two crawled pages would be counted twice
  // and fail the equality below.
  std::multiset<std::string> subjects, albumCards, albumHeadings;
  const auto pages = crawl(writeSample(), [&](const fs::path& page) {
    for (const std::string& s : stdStrings("Array.from(document.querySelectorAll('article.entry "
                                           "h2'), h => h.textContent)")) {
      subjects.insert(s);
    }
    const std::string name = page.filename().string();
    if (name == "albums.html") {
      for (const std::string& s : stdStrings("Array.from(document.querySelectorAll('.album-card "
                                             "h3'), h => h.textContent)")) {
        albumCards.insert(s);
      }
    } else if (name.starts_with("album-")) {
      albumHeadings.insert(
          browser().evaluate("document.querySelector('h1').textContent").toString().toStdString());
    }
  });
  // Home, the entry index and its year, 3 months, albums, 3 album pages and 7 photo pages.
  EXPECT_EQ(pages.size(), 17u);
  // The document stores this subject with &quot; entities. The page must show the decoded quote
  // characters, once each.
  EXPECT_EQ(subjects, (std::multiset<std::string>{"梅雨入り", "朝ごはん", "連休最後の日",
                                                  "上野で\"お花見\"", "はじめての日記"}));
  const std::multiset<std::string> titles{"未整理の写真", "うちの猫", "お花見"};
  EXPECT_EQ(albumCards, titles);
  EXPECT_EQ(albumHeadings, titles);

  // The year's index shows every title as text, for the browser's own search to find.
  ASSERT_TRUE(browser().load(m_export.archiveFolder() / "entries-2012.html"));
  // innerText gives the rendered text. That is what the browser's find-in-page searches, unlike
  // raw markup.
  const QString index = browser().evaluate("document.body.innerText").toString();
  for (const std::string& subject : subjects) {
    EXPECT_TRUE(index.contains(QString::fromStdString(subject))) << subject;
  }

  ASSERT_TRUE(browser().load(m_export.archiveFolder() / "2012-05.html"));
  const QString text = browser().evaluate("document.body.innerText").toString();
  // The body holds &lt;b&gt; entities. They must arrive as literal angle brackets in the text,
  // decoded once and not parsed into a bold element.
  EXPECT_TRUE(text.contains("<b>はちみつ</b>たっぷり。")) << text.toStdString();
  EXPECT_TRUE(text.contains("<script>は効きません（笑）"));
  // May holds one entry of each flag (public, friend and private) and one entry with two comments,
  // so each of these labels must appear on its page.
  for (const char* label : {"全体に公開", "友人まで公開", "非公開", "コメント 2件", "さくら"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(label))) << label;
  }
}

// On every crawled page, images must be loaded and a naturalWidth of 0 marks an image that failed.
// The computed line height and font also prove that style.css was applied.
TEST_F(ArchiveInBrowser, EveryImageLoadsAndTheStyleSheetAppliesUnderThePolicy) {
  int images = 0;
  crawl(writeSample(), [&](const fs::path&) {
    ASSERT_TRUE(browser().loadAllImages());
    images += browser().evaluate("document.images.length").toInt();
    EXPECT_EQ(strings("Array.from(document.images).filter(i => !(i.naturalWidth > 0)).map(i => "
                      "i.src)"),
              QStringList());
    // The style sheet is a file too: the page's policy must let it in.
    EXPECT_EQ(browser().evaluate("getComputedStyle(document.body).lineHeight").toString(),
              "28.8px");
    EXPECT_TRUE(browser()
                    .evaluate("getComputedStyle(document.body).fontFamily")
                    .toString()
                    .contains("Noto Sans CJK JP"));
  });
  // Diary and comment images, covers, album pictures on their albums' pages and their own; the
  // missing one is a placeholder.
  EXPECT_EQ(images, 7 + 2 + 7 + 7);
  // The policy reports refusals on the console, which the last test relies on. An empty list
  // across the whole crawl therefore means nothing was refused.
  EXPECT_EQ(browser().consoleMessages(), QStringList());
  expectOnlyLocalRequests();

  ASSERT_TRUE(browser().load(m_export.archiveFolder() / "2012-05.html"));
  // The placeholder's innerText puts its label and the missing file name on separate lines. The
  // name keeps its space and '#'.
  EXPECT_EQ(strings("Array.from(document.querySelectorAll('.missing-image'), e => e.innerText)"),
            QStringList{"画像がありません\nd_2_2 #1.png"});
}

TEST_F(ArchiveInBrowser, MonthNavigationWalksTheMonthsInOrderAndLeadsHome) {
  const fs::path home = writeSample();
  ASSERT_TRUE(browser().load(home));
  const QStringList months = strings(
      "Array.from(document.querySelectorAll('.months a'), a => "
      "a.href)");
  ASSERT_EQ(months.size(), 3);
  // Home lists the newest year first but a year's months in order; here all are 2012.
  const QStringList expected = {fileUrl(m_export.archiveFolder() / "2012-04.html").toString(),
                                fileUrl(m_export.archiveFolder() / "2012-05.html").toString(),
                                fileUrl(m_export.archiveFolder() / "2012-06.html").toString()};
  EXPECT_EQ(months, expected);
  for (int i = 0; i < months.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(browser().load(QUrl(months[i]).toLocalFile().toStdString()));
    const QString previous =
        browser().evaluate("document.querySelector('a[rel=prev]')?.href ?? ''").toString();
    const QString next =
        browser().evaluate("document.querySelector('a[rel=next]')?.href ?? ''").toString();
    EXPECT_EQ(previous, i > 0 ? months[i - 1] : QString());
    EXPECT_EQ(next, i + 1 < months.size() ? months[i + 1] : QString());
    // Every month page's up link must lead to the home page itself.
    EXPECT_EQ(browser().evaluate("document.querySelector('a.up').href").toString(),
              fileUrl(home).toString());
  }
}

TEST_F(ArchiveInBrowser, AMonthPartIsAFewScreensOfEntries) {
  writeArchive(m_export.writeDocument(document(longMonth(m_export))));
  // Measured in the engine at the desktop width of 1200 px, screens of 900 px.
  double total = 0;
  int parts = 0;
  // Parts are named 2013-03.html, 2013-03-2.html, 2013-03-3.html and so on. The loop stops at the
  // first part number with no file.
  for (int part = 1;; ++part) {
    const fs::path page =
        m_export.archiveFolder() /
        (part == 1 ? std::string("2013-03.html") : "2013-03-" + std::to_string(part) + ".html");
    if (!fs::exists(page)) break;
    ASSERT_TRUE(browser().load(page));
    const double height = browser()
                              .evaluate(
                                  "Array.from(document.querySelectorAll('article'))"
                                  ".reduce((h, a) => h + a.offsetHeight, 0)")
                              .toDouble();
    const int entries = browser().evaluate("document.querySelectorAll('article').length").toInt();
    // A part may exceed six 900 px screens (5400 px) only when it holds a single entry.
    EXPECT_TRUE(height <= 6 * 900 || entries == 1) << part << ": " << height << " px";
    total += height;
    parts = part;
  }
  // Cut where needed, not before: parts average more than three screens.
  EXPECT_GT(parts, 1);
  // The total is divided by parts - 1, which leaves room for a short last part. For example, 4
  // parts totalling 12000 px give 4000, which is above 2700. std::max keeps the divisor at 1 or
  // more when parts is 0 or 1.
  EXPECT_GT(total / std::max(1, parts - 1), 3 * 900.0);
}

// Texts that try to run script, load something remote or break out of their element.
std::string hostileText(const std::string& marker) {
  // Running the payload sets both a window property and an attribute, and the marker names which
  // text ran.
  const std::string set =
      "window.pwned=1;document.documentElement.setAttribute('data-pwned','" + marker + "')";
  // Covers script tags, event handlers, a javascript: URL and remote loads by img, link, iframe,
  // meta refresh, base and an inline style. It ends with a raw ampersand, a U+2028 separator and
  // an unclosed tag.
  return "<script>" + set + "</script>" + "<img src=x onerror=\"" + set + "\">" +
         "<a href=\"javascript:" + set + "\">js link</a>" +
         "<a href=\"https://remote.invalid/page\">web link</a>" +
         "<img src=\"http://127.0.0.1:9/track.png\">" +
         "<link rel=stylesheet href=\"https://remote.invalid/x.css\">" +
         "<iframe src=\"https://remote.invalid/frame\"></iframe>" +
         "<meta http-equiv=\"refresh\" content=\"0;url=https://remote.invalid/\">" +
         "<base href=\"https://remote.invalid/\">" +
         "<b style=\"background:url(https://remote.invalid/bg.png)\">bold</b>" + "<svg onload=\"" +
         set + "\"></svg>" + "A & B\u2028next line &amp;lt;kept&amp;gt; <div class=\"unclosed\"";
}

TEST_F(ArchiveInBrowser, HostileTextsRunNothingLoadNothingRemoteAndShowAsText) {
  std::string huge;
  while (huge.size() < 1024 * 1024) huge += "とても長い本文 <b>太字</b> & <i>斜体\n";
  m_export.addImages({"ok.png"});
  const fs::path home =
      writeArchive(
          m_export.writeDocument(document(
              json::array(
                  {entry("</title><script>alert(1)</script>件名", "2012-05-01T10:00:00.000+09:00",
                         hostileText("entry"), {"ok.png", "https://remote.invalid/a.png"},
                         json::array(
                             {comment("<b onclick=x>名前</b>", "2012-05-01T11:00:00.000+09:00",
                                      hostileText("comment"), {"ok.png"})}),
                         "friend", "<script>x</script>"),
                   entry("巨大な本文", "2012-05-02T10:00:00.000+09:00", huge),
                   entry("そのあとの日記", "2012-05-01T12:00:00.000+09:00", "ふつうの本文")}),
              json::array({album("<script>", "2012-05-04T10:00:00.000+09:00", "ok.png",
                                 json::array({picture("ok.png", hostileText("picture"))}),
                                 hostileText("album"))}))))
          .indexPage;

  // Array.join turns a null attribute into an empty string, so an untouched page gives
  // ",undefined".
  const QString marker =
      "[document.documentElement.getAttribute('data-pwned'), typeof window.pwned].join()";
  crawl(home, [&](const fs::path& page) {
    ASSERT_TRUE(browser().loadAllImages());
    // Scrolls to the bottom and waits, so lazy content and any delayed handler get a chance to run
    // before the check.
    browser().evaluate("window.scrollTo(0, document.body.scrollHeight)");
    browser().settle(300);
    EXPECT_EQ(browser().evaluate(marker).toString(), ",undefined");
    // A meta refresh that took effect would change the current URL.
    EXPECT_EQ(browser().currentUrl(), fileUrl(page));  // no refresh took the page away
    // Links may only be local files or the one plain web link from the text. The javascript: link
    // must not survive as a link.
    for (const QString& href : strings("Array.from(document.querySelectorAll('a'), a => a.href)")) {
      EXPECT_TRUE(href.startsWith("file:") || href == "https://remote.invalid/page")
          << href.toStdString();
    }
    // The list of rel values must equal a list of the same length that holds only "noopener
    // noreferrer", so every http or https link carries it.
    EXPECT_EQ(strings("Array.from(document.querySelectorAll('a[href^=http]'), a => a.rel)"),
              QStringList(strings("Array.from(document.querySelectorAll('a[href^=http]'))").size(),
                          "noopener noreferrer"));
    // None of these may remain: script, iframe, svg, base, any link other than the style sheet, a
    // meta inside main, any style attribute, or the unclosed div.
    EXPECT_EQ(browser()
                  .evaluate("document.querySelectorAll('script, iframe, svg, base, "
                            "link:not([href=\"style.css\"]), main meta, [style], "
                            ".unclosed').length")
                  .toInt(),
              0);
  });
  expectOnlyLocalRequests();

  // Each entry stays in its own article, the 1 MB one (a part of its own) included, and each
  // page ends normally.
  ASSERT_TRUE(browser().load(m_export.archiveFolder() / "2012-05-2.html"));
  EXPECT_EQ(strings("Array.from(document.querySelectorAll('article h2'), h => h.textContent)"),
            QStringList{"巨大な本文"});
  EXPECT_TRUE(browser().evaluate("!!document.querySelector('footer.site-footer')").toBool());
  ASSERT_TRUE(browser().load(m_export.archiveFolder() / "2012-05.html"));
  EXPECT_EQ(strings("Array.from(document.querySelectorAll('article h2'), h => h.textContent)"),
            (QStringList{"</title><script>alert(1)</script>件名", "そのあとの日記"}));
  EXPECT_TRUE(browser().evaluate("!!document.querySelector('footer.site-footer')").toBool());
  // The first article must show the hostile markup as literal text, decoded exactly once. For
  // example, &amp;lt;kept&amp;gt; appears as &lt;kept&gt;.
  const QString text = browser().evaluate("document.querySelector('article').innerText").toString();
  for (const char* shown :
       {"<script>window.pwned=1;document.documentElement.setAttribute('data-pwned','entry')</"
        "script>",
        "<img src=x onerror=", "<iframe src=\"https://remote.invalid/frame\"></iframe>", "A & B",
        "next line &lt;kept&gt; <div class=\"unclosed\"", "<b onclick=x>名前</b>",
        "<script>x</script>"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown;
  }
}

TEST_F(ArchiveInBrowser, PolicyStopsScriptAndRemoteLoadsThatGetIntoAPage) {
  // A second line of defence: were markup to slip past the sanitizer, the page policy still
  // holds. The policy is the pages' own; the injected markup stands for a sanitizer fault.
  const fs::path home = writeSample();
  // Written into the archive folder beside the real pages, so the injected page carries the same
  // markup and policy as they do.
  std::string html = readText(home);
  const std::string injected =
      "<script>document.documentElement.setAttribute('data-pwned','inline')</script>"
      "<img src=\"https://remote.invalid/x.png\">"
      "<img src=\"../20170305_213005/ai_1.png\" onerror=\"this.dataset.e=1\" "
      "onload=\"document.documentElement.setAttribute('data-pwned','handler')\">"
      "<link rel=stylesheet href=\"https://remote.invalid/x.css\">";
  // Inserted just before <main>, after everything the page's head declares.
  html.insert(html.find("<main>"), injected);
  const fs::path page = m_export.archiveFolder() / "injected.html";
  writeText(page, html);

  ASSERT_TRUE(browser().load(page));
  ASSERT_TRUE(browser().loadAllImages());
  EXPECT_EQ(browser().evaluate("document.documentElement.getAttribute('data-pwned')").toString(),
            "");
  // images[1] is a local picture. It must load, yet its onload handler must not set the attribute:
  // local images pass and inline handlers do not.
  EXPECT_EQ(browser().evaluate("document.images[1].naturalWidth > 0").toBool(), true);
  expectOnlyLocalRequests();
  EXPECT_FALSE(browser().consoleMessages().isEmpty());  // the policy reports what it refused
}

}  // namespace
}  // namespace mirebay::test

int main(int argc, char* argv[]) {
  // The QApplication must exist before any WebEngine object is created.
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  // The shared browser is not torn down: the engine's shutdown is no part of these tests.
  std::fflush(nullptr);
  // _Exit skips static destructors and atexit handlers, so the shared browser is never destroyed.
  // It also does not flush stdio, hence the fflush above.
  std::_Exit(result);
}
