/*
 * Walks one paged list through the caller's callbacks, fetching and reading each page in turn, and
 * stops at the first page that shows no item, which must still be a page of the list. A set of
 * every item seen, seeded with shownBefore, catches a pager that repeats itself; a page cap
 * catches one that never ends. Both stop the run with a PageField error.
 */
#include "run/paged_list.h"

#include <unordered_set>

#include "model/export_error.h"
#include "pages/page_fields.h"

namespace mirebay {

namespace {

// 50 items a page make five million: far beyond any member's diary month, entry or album.
constexpr int kMostPages = 100000;

}  // namespace

void pageThrough(
    const SiteList& list, int first, const std::function<std::string(int)>& pageUrl,
    const std::function<std::string(const std::string& url)>& fetchPage,
    const std::function<ShownItems(const std::string& url, const std::string& text)>& readPage,
    const ShownItems& shownBefore) {
  std::unordered_set<std::string> seen(shownBefore.begin(), shownBefore.end());
  for (int page = first;; ++page) {
    const std::string url = pageUrl(page);
    // Checked before the fetch: with first = 1, page 100001 is refused without a request.
    if (page - first >= kMostPages)
      throw ExportError(pageName(list.pageKind, url) + ": the list goes on past " +
                            std::to_string(kMostPages) + " pages; the site's pager does not end",
                        FailureKind::PageField);
    const std::string text = fetchPage(url);
    const ShownItems items = readPage(url, text);
    if (items.empty()) return requireListPage(list, url, text, false);
    bool anyNew = false;
    // Using |= rather than || still inserts every item on the page, not only those up to the first
    // new one, so later pages are compared against all of them.
    for (const std::string& item : items) anyNew |= seen.insert(item).second;
    if (!anyNew)
      throw ExportError(pageName(list.pageKind, url) +
                            " shows only what earlier pages of the list showed: the site's pager "
                            "does not end, so the list cannot be read whole",
                        FailureKind::PageField);
  }
}

}  // namespace mirebay
