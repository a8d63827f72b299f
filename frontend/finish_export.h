#pragma once

#include <filesystem>
#include <string>

#include "run/export_summary.h"

namespace mirebay {

// An export as a run left it, complete or failed, with the offline archive made of it.
struct FinishedExport {
  ExportSummary summary;
  std::filesystem::path archiveIndex;  // empty when no archive was written
  std::string archiveProblem;          // why not, when there was a document to make it of
};

// The end of every export, in the window and the headless runner alike: writes the offline
// archive of the document the run left beside it, the run complete or not. A failure to write
// it leaves the export as it is and is told in archiveProblem. A summary without a document
// (a run that failed before creating it) gets no archive.
FinishedExport finishExport(ExportSummary summary);

}  // namespace mirebay
