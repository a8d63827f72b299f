#include "run/replaced_runs.h"

#include <fcntl.h>

#include <string_view>

#include "document/document_names.h"
#include "io/file_descriptor.h"
#include "io/file_system.h"

namespace mirebay {

namespace {

// The stamp of tavsns_<stamp>.txt, empty for any other name; only a stamp of the form a run
// makes, so that no name can point the removal at another folder.
std::string runStampOf(const std::filesystem::path& document) {
  if (document.extension() != ".txt") return {};
  const std::optional<std::string> stamp = stampOf(document.stem().string());
  return stamp && isRunStamp(*stamp) ? *stamp : std::string();
}

bool isUnfinishedAndIdle(const std::filesystem::path& outputFolder,
                         const std::filesystem::path& document, const std::string& stamp) {
  return !stamp.empty() && isSameFile(documentFolder(document), outputFolder) &&
         isRegularFileItself(document) && isRegularFileItself(journalPath(outputFolder, stamp)) &&
         // A run holds its document's lock while it is open; the one taken here goes with the
         // descriptor.
         openRegularFile(document, O_RDONLY).lock(false);
}

}  // namespace

std::vector<std::filesystem::path> removeReplacedRuns(
    const std::filesystem::path& outputFolder,
    const std::vector<std::filesystem::path>& earlierDocuments) {
  std::vector<std::filesystem::path> removed;
  for (const std::filesystem::path& document : earlierDocuments) {
    const std::string stamp = runStampOf(document);
    if (!isUnfinishedAndIdle(outputFolder, document, stamp)) continue;
    const std::string name = exportName(stamp);
    // The document first: without it the rest is no longer offered as an export to resume.
    if (!removeQuietly(documentPath(outputFolder, stamp))) continue;
    removeTreeQuietly(outputFolder / stamp);
    removeTreeQuietly(outputFolder / (name + "_archive"));
    removeQuietly(journalPath(outputFolder, stamp));
    removed.push_back(document);
  }
  return removed;
}

}  // namespace mirebay
