/*
 * Gathers the edit link of every diary entry. The diary list page gives the month links, which
 * requireDiaryList checks against that page. Each month is then paged through from page 1, and its
 * edit links are appended in page order.
 */
#include "run/diary_listing.h"

#include "model/run_status.h"
#include "pages/diary_list_pages.h"
#include "run/export_run_state.h"
#include "run/paged_list.h"

namespace mirebay {

std::vector<std::string> readDiaryListing(ExportRun& run) {
  const std::string listUrl = run.settings().snsBaseUrl + "?m=pc&a=page_fh_diary_list";
  const std::string listPage = run.fetchPage(listUrl);
  const std::vector<std::string> monthLinks = parseMonthLinks(listUrl, listPage);
  requireDiaryList(listUrl, listPage, monthLinks);

  // The phase is sized by months, a count known only once the list page is parsed.
  run.progress().startPhase(RunPhase::DiaryListing, monthLinks.size());

  // A month's page is the diary list's, for one month.
  static constexpr SiteList kMonth{"month page", "a page of a month's diary entries",
                                   "an edit link (\"編集\")", "page_fh_diary_list"};
  std::vector<std::string> editLinks;
  for (const std::string& monthLink : monthLinks) {
    pageThrough(
        kMonth, 1, [&](int page) { return monthLink + "&page=" + std::to_string(page); },
        [&](const std::string& pageUrl) { return run.fetchPage(pageUrl); },
        [&](const std::string&, const std::string& text) {
          std::vector<std::string> links = parseEditLinks(monthLink, text);
          editLinks.insert(editLinks.end(), links.begin(), links.end());
          return links;
        });
    // A month counts as done only after its last page is read.
    run.progress().itemDone();
  }
  return editLinks;
}

}  // namespace mirebay
