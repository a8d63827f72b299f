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

  run.progress().startPhase(RunPhase::DiaryListing, monthLinks.size());

  std::vector<std::string> editLinks;
  for (const std::string& monthLink : monthLinks) {
    pageThrough(
        1, "month page", [&](int page) { return monthLink + "&page=" + std::to_string(page); },
        [&](const std::string& pageUrl) {
          std::vector<std::string> links = parseEditLinks(monthLink, run.fetchPage(pageUrl));
          editLinks.insert(editLinks.end(), links.begin(), links.end());
          return links;
        });
    run.progress().itemDone();
  }
  return editLinks;
}

}  // namespace mirebay
