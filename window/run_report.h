#pragma once

#include <QString>

#include "model/export_error.h"
#include "run/export_run.h"

namespace mirebay {

// What a run left: the export and, when a document was written, its offline archive.
struct RunOutcome {
  ExportSummary summary;
  std::filesystem::path archiveIndex;  // empty when no archive was written
  QString archiveProblem;              // why not, when the document was written but no archive
};

// How a run that failed ended: the kind (for the sentence a person reads), the technical line,
// and what it had written by then.
struct RunFailure {
  FailureKind kind = FailureKind::Other;
  QString message;
  RunOutcome kept;
};

// The completion box's text: the message, the counts and where the document is.
QString completionText(const RunOutcome& outcome);
// The failure box's text: the message, a sentence for the cause, the technical line, and what
// was kept and where.
QString failureText(const RunFailure& failure);

}  // namespace mirebay
