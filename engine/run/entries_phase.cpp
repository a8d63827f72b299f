#include "run/entries_phase.h"

#include "document/document_objects.h"
#include "model/records.h"
#include "model/run_status.h"
#include "pages/diary_pages.h"
#include "run/export_run_state.h"
#include "run/paged_list.h"

namespace mirebay {

namespace {

// Reads the entry's edit, view and comment pages; its images and its comments' go to imageUrls.
void readEntry(ExportRun& run, const std::string& editLink, DiaryEntry& entry,
               std::vector<std::string>& imageUrls) {
  parseDiaryEdit(editLink, run.fetchPage(editLink), entry);
  imageUrls.insert(imageUrls.end(), entry.images.begin(), entry.images.end());

  const std::string viewUrl = diaryViewUrl(editLink);
  entry.date = parseDiaryDate(viewUrl, run.fetchPage(viewUrl));

  static constexpr SiteList kComments{"diary comment page", "a page of the entry's comments",
                                      "a comment block", "page_fh_diary_list"};
  entry.comments.clear();
  pageThrough(
      kComments, 1, [&](int page) { return viewUrl + "&order=asc&page=" + std::to_string(page); },
      [&](const std::string& pageUrl) { return run.fetchPage(pageUrl); },
      [&](const std::string& pageUrl, const std::string& text) {
        DiaryCommentPage comments = parseDiaryComments(pageUrl, text);
        for (const DiaryComment& comment : comments.comments)
          imageUrls.insert(imageUrls.end(), comment.images.begin(), comment.images.end());
        entry.comments.insert(entry.comments.end(),
                              std::make_move_iterator(comments.comments.begin()),
                              std::make_move_iterator(comments.comments.end()));
        // A page of deleted comments is no end: only a page without comment blocks is.
        return std::move(comments.blocks);
      });
}

}  // namespace

void exportEntries(ExportRun& run, JsonWriter& writer, const std::vector<std::string>& editLinks,
                   std::vector<std::string>& diaryImageUrls) {
  run.progress().startPhase(RunPhase::DiaryEntries, editLinks.size());
  const ResumeSource* earlier = run.resumeSource();

  DiaryEntry entry;
  for (const std::string& editLink : editLinks) {
    JournalEntry recorded;
    const Reusable<JournalEntry>* reused = earlier ? earlier->entry(editLink) : nullptr;
    // Its images keep the names its bytes give them, unless this run gave one to another URL.
    if (reused && !run.imageNames().claim(reused->record.imageUrls, reused->imageNames))
      reused = nullptr;
    if (reused) {
      recorded = reused->record;
      writer.writeRecordedValue(recorded.bytes);
      ++run.summary().reusedEntries;
      run.noteReused(recorded.stamp);
    } else {
      recorded.editLink = editLink;
      recorded.stamp = run.stamp();
      readEntry(run, editLink, entry, recorded.imageUrls);
      // Only now, with every page read, so a failure leaves nothing of this entry.
      writer.startCopy();
      writeEntry(writer, entry, run.imageNames());
      recorded.bytes = writer.takeCopy();
      recorded.comments = static_cast<std::uint32_t>(entry.comments.size());
    }
    diaryImageUrls.insert(diaryImageUrls.end(), recorded.imageUrls.begin(),
                          recorded.imageUrls.end());
    if (!reused) run.record(recorded, false);  // a reused one is in the journal from its start
    ++run.summary().entries;
    run.summary().comments += static_cast<int>(recorded.comments);
    run.progress().itemDone(diaryImageUrls.size(), reused != nullptr);
  }
}

}  // namespace mirebay
