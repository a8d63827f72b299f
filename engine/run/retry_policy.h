#pragma once

#include <chrono>
#include <optional>

#include "model/export_error.h"

namespace mirebay {

// Whether a failure may pass by itself (no connection, no answer in time, a server error or
// 429, a page cut short), so that resuming after a wait can succeed. A signed-out session, a
// refused certificate, a file failure or a page without a field never passes.
bool isPassingFailure(FailureKind kind);

// How many times a failed run is resumed by itself at most.
constexpr int kMaxAutomaticResumes = 3;

// The longest wait a site may ask for (Retry-After) that is waited out before an automatic
// resume. A site that asks for more is not asked again by itself: the failure is reported, with
// the wait it asked for, for the person to resume when it is over.
constexpr std::chrono::seconds kLongestAskedWait = std::chrono::hours(1);

// The wait before the given automatic resume (1 for the first): 30 s, 2 min, 5 min; none after
// the third.
std::optional<std::chrono::seconds> retryWait(int attempt);

struct ResumeWait {
  std::chrono::milliseconds wait;
  bool askedBySite = false;  // the site asked for it, longer than the schedule's
};

// The wait before an automatic resume that the schedule puts at scheduled, for a failure whose
// site asked for askedWait: the longer of the two; none when the site asked for more than
// kLongestAskedWait.
std::optional<ResumeWait> resumeWait(std::chrono::milliseconds scheduled,
                                     std::optional<std::chrono::seconds> askedWait);

}  // namespace mirebay
