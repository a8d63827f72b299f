/*
 * Holds the one browser a test program shares, and the helpers built on it: strings and stdStrings
 * read a script's array result, crawl walks pages breadth-first from a home page, and
 * expectOnlyLocalRequests checks the request log. Each call loads into or queries that same
 * browser, so crawl's check sees the page just loaded, and the next load replaces it.
 */
#include "browser_crawl.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>

namespace mirebay::test {

namespace fs = std::filesystem;

ArchiveBrowser& browser() {
  // Never destroyed: the test programs end without tearing the engine down.
  static ArchiveBrowser* shared = new ArchiveBrowser();
  return *shared;
}

QStringList strings(const QString& script) {
  return browser().evaluate(script).toStringList();
}

std::multiset<std::string> stdStrings(const QString& script) {
  std::multiset<std::string> values;
  // A multiset keeps duplicates, so two equal values on a page stay two.
  for (const QString& value : strings(script)) values.insert(value.toStdString());
  return values;
}

std::vector<fs::path> crawl(const fs::path& home,
                            const std::function<void(const fs::path&)>& check) {
  std::vector<fs::path> visited;
  // seen takes each page as it is queued, home first, so a page linked from many places is loaded
  // once.
  std::set<fs::path> seen{home};
  std::deque<fs::path> queue{home};
  std::map<fs::path, std::set<QString>> ids;
  std::set<std::pair<fs::path, QString>> places;  // page and id that some link leads to
  while (!queue.empty()) {
    const fs::path page = queue.front();
    queue.pop_front();
    SCOPED_TRACE(page.filename().string());
    EXPECT_TRUE(fs::exists(page));
    EXPECT_TRUE(browser().load(page));
    visited.push_back(page);
    check(page);
    for (const QString& id : strings("Array.from(document.querySelectorAll('[id]'), e => e.id)")) {
      ids[page].insert(id);
    }
    for (const QString& href :
         strings("Array.from(document.querySelectorAll('a[href]'), a => a.href)")) {
      const QUrl url(href);
      if (!url.isLocalFile() || !url.path().endsWith(".html")) continue;
      const fs::path target = url.toLocalFile().toStdString();
      // Fragments are only recorded here and checked after the walk, when every page's ids are
      // known.
      if (url.hasFragment()) places.insert({target, url.fragment()});
      if (seen.insert(target).second) queue.push_back(target);
    }
  }
  for (const auto& [page, id] : places) {
    EXPECT_TRUE(ids[page].contains(id)) << page.filename().string() << "#" << id.toStdString();
  }
  return visited;
}

void expectOnlyLocalRequests() {
  for (const QUrl& url : browser().requests()) {
    EXPECT_TRUE(url.isLocalFile()) << url.toString().toStdString();
  }
}

}  // namespace mirebay::test
