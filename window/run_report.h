#pragma once

#include <QString>
#include <chrono>
#include <optional>

#include "frontend/finish_export.h"
#include "model/export_error.h"

namespace mirebay {

// How a run that failed ended: the kind (for the sentence a person reads), the technical line,
// what it had written by then, and the wait the site asked for.
struct RunFailure {
  FailureKind kind = FailureKind::Other;
  QString message;
  FinishedExport kept;
  std::optional<std::chrono::seconds> askedWait = std::nullopt;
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
// A wait as the window tells it: "45 秒", "2 分 30 秒", "1 時間 5 分".
QString waitText(std::chrono::seconds wait);

}  // namespace mirebay
