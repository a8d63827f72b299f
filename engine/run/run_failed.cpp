#include "run/run_failed.h"

namespace mirebay {

namespace {

// The cause as a failure of the run: its message, kind and asked wait.
ExportError asExportError(const std::exception& cause) {
  if (const auto* error = dynamic_cast<const ExportError*>(&cause)) return *error;
  return ExportError(cause.what());
}

}  // namespace

RunFailed::RunFailed(const std::exception& cause, ExportSummary kept)
    : ExportError(asExportError(cause)), m_kept(std::move(kept)) {}

}  // namespace mirebay
