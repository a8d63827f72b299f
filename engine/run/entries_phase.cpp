#include "run/entries_phase.h"

#include "document/document_objects.h"
#include "model/progress.h"
#include "model/records.h"
#include "model/run_status.h"
#include "pages/diary_pages.h"
#include "run/export_run.h"

namespace mirebay {

void exportEntries(ExportRun& run, JsonWriter& writer, const std::vector<std::string>& editLinks,
                   std::vector<std::string>& diaryImageUrls) {
  Progress& progress = run.progress();
  progress.incStep(static_cast<std::int32_t>(editLinks.size()));
  run.status().startPhase(RunPhase::DiaryEntries, editLinks.size());

  DiaryData entry;
  for (const std::string& editLink : editLinks) {
    parseDiaryEdit(editLink, run.fetchPage(editLink), entry);
    diaryImageUrls.insert(diaryImageUrls.end(), entry.images.begin(), entry.images.end());

    const std::string viewUrl = diaryViewUrl(editLink);
    entry.date = parseDiaryDate(viewUrl, run.fetchPage(viewUrl));

    entry.comments.clear();
    pageThrough(1, [&](int page) {
      const std::string pageUrl = viewUrl + "&order=asc&page=" + std::to_string(page);
      std::vector<DiaryComment> comments = parseDiaryComments(pageUrl, run.fetchPage(pageUrl));
      for (const DiaryComment& comment : comments)
        diaryImageUrls.insert(diaryImageUrls.end(), comment.images.begin(), comment.images.end());
      entry.comments.insert(entry.comments.end(), std::make_move_iterator(comments.begin()),
                            std::make_move_iterator(comments.end()));
      return !comments.empty();
    });

    // Only now, with every page read, so a failure leaves nothing of this entry.
    writeEntry(writer, entry);
    ++run.summary().entries;
    run.summary().comments += static_cast<int>(entry.comments.size());
    progress.incPos();
    run.status().itemDone(diaryImageUrls.size());
  }
}

}  // namespace mirebay
