// The demo site exported by the real engine, its archive rendered in the browser engine.
#include <gtest/gtest.h>

#include "archive/offline_archive.h"
#include "archive_fixture.h"
#include "browser_crawl.h"
#include "demo_site.h"
#include "run/export_run.h"

namespace mirebay::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// What the browser makes of a text as character data: references decoded, markup untouched.
QString asCharacterData(const std::string& raw) {
  // Dumping raw through json gives a quoted, escaped script string literal, so quotes, backslashes
  // or line breaks in the text cannot end the script early.
  const QString literal = QString::fromStdString(json(raw).dump());
  // A textarea's innerHTML decodes character references and keeps tags as text, so the expected
  // subject reads as a heading's textContent would.
  return browser()
      .evaluate("(() => { const t = document.createElement('textarea'); t.innerHTML = " + literal +
                "; return t.value; })()")
      .toString();
}

TEST(DemoArchiveInBrowser, EverySubjectTitleAndImageOfTheDemoExportIsThere) {
  TempFolder folder;
  demo::DemoSite site;
  // The run's real pacing is covered by the end-to-end tests; this one is about the pages.
  const RunSettings settings{site.baseUrl(), folder.path(), std::chrono::milliseconds(1)};
  const fs::path document = runExport(settings, site.signIn()).document;
  const ArchiveResult result = writeArchive(document);
  EXPECT_EQ(result.missingImages, std::vector<std::string>{});
  ASSERT_GT(result.entries, 0);
  ASSERT_GT(result.albums, 0);

  const json exported = json::parse(readText(document));
  std::multiset<std::string> subjects, titles;
  // Logs are cleared before the first load so expectOnlyLocalRequests at the end covers every page
  // loaded here; the index is loaded before asCharacterData because that helper runs its script in
  // the current page.
  browser().clearLogs();
  ASSERT_TRUE(browser().load(result.indexPage));
  for (const json& entry : exported["entries"]) {
    subjects.insert(asCharacterData(entry["subject"]).toStdString());
  }
  for (const json& album : exported["albums"]) {
    titles.insert(asCharacterData(album["subject"]).toStdString());
  }

  std::multiset<std::string> shownSubjects, shownTitles;
  int images = 0;
  // Subjects and titles are multisets on both sides, so a subject shown twice or left out breaks
  // the equality at the end.
  crawl(result.indexPage, [&](const fs::path& page) {
    for (const std::string& s : stdStrings("Array.from(document.querySelectorAll('article.entry "
                                           "h2'), h => h.textContent)")) {
      shownSubjects.insert(s);
    }
    if (page.filename() == "albums.html") {
      shownTitles = stdStrings(
          "Array.from(document.querySelectorAll('.album-card h3'), h => "
          "h.textContent)");
    }
    // Once every image has loaded, naturalWidth is 0 only for one that failed, so the filter lists
    // broken images by src.
    ASSERT_TRUE(browser().loadAllImages());
    images += browser().evaluate("document.images.length").toInt();
    EXPECT_EQ(strings("Array.from(document.images).filter(i => !(i.naturalWidth > 0)).map(i => "
                      "i.src)"),
              QStringList());
    // A missing prev, next or up link is allowed, as on a first or last page; one that is there
    // must point to an existing file.
    for (const char* nav : {"a[rel=prev]", "a[rel=next]", "a.up"}) {
      const QString href =
          browser()
              .evaluate(QString("document.querySelector('%1')?.href ?? ''").arg(nav))
              .toString();
      if (!href.isEmpty()) {
        EXPECT_TRUE(fs::exists(QUrl(href).toLocalFile().toStdString())) << nav;
      }
    }
  });
  EXPECT_EQ(shownSubjects, subjects);
  EXPECT_EQ(shownTitles, titles);
  EXPECT_GT(images, 0);
  expectOnlyLocalRequests();
}

}  // namespace
}  // namespace mirebay::test
