#include "run/replaced_runs.h"

#include <fcntl.h>

#include <optional>

#include "document/document_names.h"
#include "io/file_descriptor.h"
#include "io/file_system.h"

namespace mirebay {

namespace {

// The stamp of an export document's name, empty for any other name; only a stamp of the form a
// run makes, so that no name can point the removal at another folder.
std::string runStampOf(const std::filesystem::path& document) {
  const std::optional<ExportFileName> parsed = parseExportFileName(document.filename().string());
  return parsed && parsed->kind == ExportFileName::Kind::Document ? parsed->stamp : std::string();
}

bool isUnfinishedAndIdle(const std::filesystem::path& outputFolder,
                         const std::filesystem::path& document, const std::string& stamp) {
  return !stamp.empty() && isSameFile(documentFolder(document), outputFolder) &&
         isRegularFileItself(document) && isRegularFileItself(journalPath(outputFolder, stamp)) &&
         // A run holds its document's lock while it is open; the one taken here goes with the
         // descriptor.
         openRegularFile(document, O_RDONLY).lock(false);
}

int countMissing(const std::set<std::string>& held, const std::set<std::string>& complete) {
  int missing = 0;
  for (const std::string& item : held) missing += !complete.contains(item);
  return missing;
}

// The entries or albums the run of stamp holds that the complete export does not: those it read,
// and those read by a run that is not replaced here, which it may have written as well.
int missingUnits(const std::map<std::string, std::set<std::string>>& readBy,
                 const std::string& stamp, const std::set<std::string>& replacedStamps,
                 const std::set<std::string>& complete) {
  int missing = 0;
  for (const auto& [reader, links] : readBy)
    if (reader == stamp || !replacedStamps.contains(reader))
      missing += countMissing(links, complete);
  return missing;
}

}  // namespace

ReplacedRuns removeReplacedRuns(const std::filesystem::path& outputFolder,
                                const std::vector<std::filesystem::path>& earlierDocuments,
                                const ResumeSource::Recorded& recorded,
                                const ExportContents& complete) {
  std::vector<std::pair<std::filesystem::path, std::string>> replaced;
  std::set<std::string> replacedStamps;
  for (const std::filesystem::path& document : earlierDocuments) {
    const std::string stamp = runStampOf(document);
    if (!isUnfinishedAndIdle(outputFolder, document, stamp) || replacedStamps.contains(stamp))
      continue;
    replaced.emplace_back(document, stamp);
    replacedStamps.insert(stamp);
  }

  ReplacedRuns outcome;
  for (const auto& [document, stamp] : replaced) {
    KeptRun kept{document};
    kept.entries = missingUnits(recorded.entries, stamp, replacedStamps, complete.entries);
    kept.albums = missingUnits(recorded.albums, stamp, replacedStamps, complete.albums);
    for (const auto& [folder, urls] : recorded.images)
      if (isSameFile(folder, imageFolderPath(outputFolder, stamp)))
        kept.images += countMissing(urls, complete.images);
    if (kept.entries + kept.albums + kept.images > 0) {
      outcome.kept.push_back(kept);
      continue;
    }
    // The document first: without it the rest is no longer offered as an export to resume.
    if (!removeQuietly(documentPath(outputFolder, stamp))) continue;
    removeTreeQuietly(imageFolderPath(outputFolder, stamp));
    removeTreeQuietly(archiveFolderPath(outputFolder, stamp));
    removeQuietly(journalPath(outputFolder, stamp));
    outcome.removed.push_back(document);
  }
  return outcome;
}

}  // namespace mirebay
