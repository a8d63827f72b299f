#pragma once

#include <filesystem>

#include "frontend/export_session.h"
#include "resume_command.h"

namespace mirebay {

// How an export ended, as the runner tells it: the complete export on standard output; a failure,
// the resume that follows it and what a failed export left on standard error.

void reportComplete(const FinishedExport& finished, bool resumed);
// A failure the session resumes by itself after its wait. Not yet an "error:" line: that is kept
// for the end of a failed invocation.
void tellResumeComing(const RunFault& fault, const NextStep& next);
// The failure that ends the invocation.
void tellFailure(const RunFault& fault, const NextStep& next);
// After a failure: what stayed on disk (only what is there), the command that goes on from
// there when there is something to go on from, and the archive of the newest export left.
void tellWhatIsLeft(const ExportSummary& summary, const NextStep& next,
                    const ResumeCommandParts& command);

}  // namespace mirebay
