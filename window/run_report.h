#pragma once

#include <QString>

#include "model/export_error.h"
#include "run/export_run.h"

namespace mirebay {

// How a run that failed ended: the kind (for the sentence a person reads), the technical line,
// and what it had written by then.
struct RunFailure {
  FailureKind kind = FailureKind::Other;
  QString message;
  ExportSummary kept;
};

// The completion box's text: the message, the counts and where the document is.
QString completionText(const ExportSummary& summary);
// The failure box's text: the message, a sentence for the cause, the technical line, and what
// was kept and where.
QString failureText(const RunFailure& failure);

}  // namespace mirebay
