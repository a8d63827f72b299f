#pragma once

#include <exception>

#include "model/export_error.h"
#include "run/export_summary.h"

namespace mirebay {

// How every run that fails ends: the failure's kind, message and asked wait, and what the run had
// written by then (its document closed well-formed).
class RunFailed : public ExportError {
 public:
  RunFailed(const std::exception& cause, ExportSummary kept);

  const ExportSummary& kept() const { return m_kept; }

 private:
  ExportSummary m_kept;
};

}  // namespace mirebay
