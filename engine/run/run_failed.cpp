#include "run/run_failed.h"

namespace mirebay {

namespace {

FailureKind kindOf(const std::exception& cause) {
  const auto* error = dynamic_cast<const ExportError*>(&cause);
  return error ? error->kind() : FailureKind::Other;
}

}  // namespace

RunFailed::RunFailed(const std::exception& cause, ExportSummary kept)
    : ExportError(cause.what(), kindOf(cause)), m_kept(std::move(kept)) {}

}  // namespace mirebay
