/*
 * Attaches the offline archive to what a run left; a failure to write the archive is kept as text
 * and never thrown.
 */
#include "frontend/finish_export.h"

#include <exception>

#include "archive/offline_archive.h"

namespace mirebay {

FinishedExport finishExport(ExportSummary summary) {
  FinishedExport finished{std::move(summary), {}, {}};
  if (finished.summary.document.empty()) return finished;
  try {
    finished.archiveIndex = writeArchive(finished.summary.document).indexPage;
  } catch (const std::exception& error) {
    finished.archiveProblem = error.what();
  }
  return finished;
}

}  // namespace mirebay
