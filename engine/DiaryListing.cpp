/*
 * Collects the edit link of every diary entry. The diary list page gives one link per month, and
 * each month's pages are read through PageThrough, each reporting whether it held edit links.
 */
#include "ExportRun.h"
#include "Pattern.h"
#include "Phases.h"

namespace mirebay {

TStringList ParseMonthLinks(const std::string& APageURL, const std::string& AText) {
  static const TPattern monthLink(R"re(<li><a href="(.*?)">.*?月の一覧</a></li>)re",
                                  TPatternOptions::CaselessMultiLinePrecompiled);
  return CollectLinks(monthLink, APageURL, AText);
}

TStringList ParseEditLinks(const std::string& APageURL, const std::string& AText) {
  static const TPattern editLink(R"re(<a href="(.*?)">編集</a>)re",
                                 TPatternOptions::CaselessMultiLinePrecompiled);
  return CollectLinks(editLink, APageURL, AText);
}

TStringList ReadDiaryListing(TExportRun& ARun, const TProgressProc& AProgress) {
  const std::string listURL = ARun.Settings().SnsBaseURL + "?m=pc&a=page_fh_diary_list";
  const TStringList monthLinks = ParseMonthLinks(listURL, ARun.FetchPage(listURL));

  TProgress& progress = ARun.Progress();
  // The progress is initialised here, after the list page is fetched; the other shown phases only
  // add steps and positions to it.
  progress.Init(5, AProgress);
  progress.IncStep(static_cast<std::int32_t>(monthLinks.size()));

  TStringList editLinks;
  for (const std::string& monthLink : monthLinks) {
    PageThrough(1, [&](int APage) {
      const std::string pageURL = monthLink + "&page=" + std::to_string(APage);
      // The month link, not the paged URL, is passed as the base; the two differ only in the
      // appended query.
      const TStringList links = ParseEditLinks(monthLink, ARun.FetchPage(pageURL));
      editLinks.insert(editLinks.end(), links.begin(), links.end());
      return !links.empty();
    });
    progress.IncPos();
  }
  return editLinks;
}

}  // namespace mirebay
