#include "run/export_run.h"

#include <optional>

#include "document/document_keys.h"
#include "document/json_writer.h"
#include "document/unfinished_exports.h"
#include "io/output_folder.h"
#include "run/albums_phase.h"
#include "run/diary_listing.h"
#include "run/earlier_export.h"
#include "run/entries_phase.h"
#include "run/export_run_state.h"
#include "run/image_download.h"
#include "run/replaced_runs.h"

namespace mirebay {

namespace {

// The document's first bytes, the image folder, and the three names on disk. When any of it
// cannot be done (a full disk, something in the image folder's place), nothing stays: a document
// is well-formed or absent.
void beginOutputs(ExportRun& run, JsonWriter& writer) {
  try {
    writer.writeStartObject();
    run.settleOutputs();
  } catch (...) {
    try {
      writer.close();
    } catch (...) {
      // The first failure is the one to report.
    }
    run.discardOutputs();
    throw;
  }
}

// The listings, the document and the images, with the document closed well-formed on every path
// out; what the export holds once complete.
ExportContents writeExport(ExportRun& run) {
  const std::filesystem::path& outputFolder = run.settings().outputFolder;
  const std::vector<std::string> editLinks = readDiaryListing(run);

  // Read within the pause before the first entry, before this run's own document exists.
  if (const std::optional<ExportCounts> earlier = findEarlierExport(outputFolder))
    run.progress().guessAlbums(*earlier);
  File document = run.createOutputs();
  // Declared after the file so that on a failure it ends every open bracket and closes the
  // file before anything else is released.
  JsonWriter writer(document);
  beginOutputs(run, writer);
  run.summary().document = run.documentPath();
  run.summary().imageFolder = run.imageFolder();
  writer.writePropertyName(documentKeys::kEntries);
  writer.writeStartArray();
  std::vector<std::string> diaryImageUrls;
  exportEntries(run, writer, editLinks, diaryImageUrls);
  writer.writeEndArray();

  run.progress().startPhase(RunPhase::DiaryImages, diaryImageUrls.size());
  downloadImages(run, diaryImageUrls);

  const std::vector<std::string> albumLinks = readAlbumLinks(run);
  writer.writePropertyName(documentKeys::kAlbums);
  writer.writeStartArray();
  std::vector<std::string> albumImageUrls;
  exportAlbums(run, writer, albumLinks, albumImageUrls);
  writer.writeEndArray();
  writer.writeEndObject();
  writer.close();

  run.progress().startPhase(RunPhase::AlbumImages, albumImageUrls.size());
  downloadImages(run, albumImageUrls);
  run.finishOutputs();

  ExportContents contents{{editLinks.begin(), editLinks.end()},
                          {albumLinks.begin(), albumLinks.end()},
                          {diaryImageUrls.begin(), diaryImageUrls.end()}};
  contents.images.insert(albumImageUrls.begin(), albumImageUrls.end());
  return contents;
}

}  // namespace

ExportSummary runExport(const RunSettings& given, const std::vector<std::string>& cookies,
                        RunObserver* observer) {
  RunSettings settings = given;
  settings.outputFolder = resolveFolderLink(given.outputFolder);
  std::optional<ExportRun> run;
  ExportSummary summary;
  try {
    // An unusable folder fails now, not after the whole listing.
    checkOutputFolder(settings.outputFolder);
    removeLeftoverStagedFiles(settings.outputFolder);
    removeStrandedJournals(settings.outputFolder);
    run.emplace(settings, cookies, observer);
    const ExportContents written = writeExport(*run);
    summary = run->summary();
    std::vector<std::filesystem::path> replaced = settings.earlierRuns;
    ResumeSource::Recorded recorded;
    // Read from the journal too: a caller may know only the run it goes on from.
    if (const ResumeSource* earlier = run->resumeSource()) {
      const std::vector<std::filesystem::path> chain = earlier->earlierRunDocuments();
      replaced.insert(replaced.end(), chain.begin(), chain.end());
      recorded = earlier->recorded();
    }
    run.reset();
    if (!settings.resumeFrom.empty()) {
      replaced.push_back(settings.resumeFrom);
      ReplacedRuns outcome = removeReplacedRuns(settings.outputFolder, replaced, recorded, written);
      summary.removedRuns = std::move(outcome.removed);
      summary.keptRuns = std::move(outcome.kept);
    }
  } catch (const std::exception& error) {
    // The document is closed by now: writeExport's own objects are gone.
    if (run) summary = run->summary();
    throw RunFailed(error, std::move(summary));
  }
  return summary;
}

}  // namespace mirebay
