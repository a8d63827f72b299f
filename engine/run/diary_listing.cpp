#include "run/diary_listing.h"

#include "model/progress.h"
#include "model/run_status.h"
#include "pages/diary_list_pages.h"
#include "run/export_run.h"

namespace mirebay {

std::vector<std::string> readDiaryListing(ExportRun& run, const ProgressCallback& onProgress) {
  const std::string listUrl = run.settings().snsBaseUrl + "?m=pc&a=page_fh_diary_list";
  const std::string listPage = run.fetchPage(listUrl);
  const std::vector<std::string> monthLinks = parseMonthLinks(listUrl, listPage);
  requireDiaryList(listUrl, listPage, monthLinks);

  Progress& progress = run.progress();
  progress.init(5, onProgress);
  progress.incStep(static_cast<std::int32_t>(monthLinks.size()));
  run.status().startPhase(RunPhase::DiaryListing, monthLinks.size());

  std::vector<std::string> editLinks;
  for (const std::string& monthLink : monthLinks) {
    pageThrough(1, [&](int page) {
      const std::string pageUrl = monthLink + "&page=" + std::to_string(page);
      const std::vector<std::string> links =
          parseEditLinks(monthLink, run.fetchPage(pageUrl), pageUrl);
      editLinks.insert(editLinks.end(), links.begin(), links.end());
      return !links.empty();
    });
    progress.incPos();
    run.status().itemDone();
  }
  return editLinks;
}

}  // namespace mirebay
