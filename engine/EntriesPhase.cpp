/*
 * Exports each diary entry from its edit link. It reads the edit page, the derived view page for
 * the date and every comment page, then writes the entry whole and collects all image URLs for the
 * caller.
 */
#include "DocumentObjects.h"
#include "Phases.h"

namespace mirebay {

void ExportEntries(TExportRun& ARun, TJsonWriter& AWriter, const TStringList& AEditLinks,
                   TStringList& ADiaryImageURLs) {
  TProgress& progress = ARun.Progress();
  progress.IncStep(static_cast<std::int32_t>(AEditLinks.size()));

  // One TDiaryData is reused: ParseDiaryEdit overwrites its fields and clears Images, and Comments
  // is cleared below.
  TDiaryData entry;
  for (const std::string& editLink : AEditLinks) {
    ParseDiaryEdit(editLink, ARun.FetchPage(editLink), entry);
    ADiaryImageURLs.insert(ADiaryImageURLs.end(), entry.Images.begin(), entry.Images.end());

    const std::string viewURL = DiaryViewURL(editLink);
    entry.Date = ParseDiaryDate(viewURL, ARun.FetchPage(viewURL));

    entry.Comments.clear();
    PageThrough(1, [&](int APage) {
      const std::string pageURL = viewURL + "&order=asc&page=" + std::to_string(APage);
      std::vector<TDiaryComment> comments = ParseDiaryComments(pageURL, ARun.FetchPage(pageURL));
      // Image URLs are copied out before the comments are moved into the entry. They stay added
      // even if a later page fails and the entry is never written.
      for (const TDiaryComment& comment : comments)
        ADiaryImageURLs.insert(ADiaryImageURLs.end(), comment.Images.begin(), comment.Images.end());
      entry.Comments.insert(entry.Comments.end(), std::make_move_iterator(comments.begin()),
                            std::make_move_iterator(comments.end()));
      return !comments.empty();
    });

    // Only now, with every page read, so a failure leaves nothing of this entry.
    WriteEntry(AWriter, entry);
    progress.IncPos();
  }
}

}  // namespace mirebay
