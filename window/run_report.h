#pragma once

#include <QString>

#include "frontend/finish_export.h"
#include "model/export_error.h"

namespace mirebay {

// How a run that failed ended: the kind (for the sentence a person reads), the technical line,
// and what it had written by then.
struct RunFailure {
  FailureKind kind = FailureKind::Other;
  QString message;
  FinishedExport kept;
};

// A result box's three parts: the sentence a person reads first, what was kept and where
// (only paths that exist), and the technical detail (empty when there is none).
struct RunReport {
  QString text;
  QString informative;
  QString detail;
};

// Whether path names something on disk; an empty path does not.
bool isOnDisk(const std::filesystem::path& path);
// A path as the window's texts show it; the boxes find the paths in their texts by it.
QString shown(const std::filesystem::path& path);
// A program's own line (English) as a box's detail, saying what it is, for whoever looks into a
// fault; empty for an empty line.
QString technicalDetail(const QString& line);

RunReport completionReport(const FinishedExport& outcome);
RunReport failureReport(const RunFailure& failure);

}  // namespace mirebay
