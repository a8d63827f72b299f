#pragma once

#include <chrono>
#include <optional>

#include "model/export_error.h"

namespace mirebay {

// Whether a failure may pass by itself (no connection, no answer in time, a server error or
// 429, a page cut short), so that resuming after a wait can succeed. A signed-out session, a file
// failure or a page without a field never passes.
bool isPassingFailure(FailureKind kind);

// How many times a failed run is resumed by itself at most.
constexpr int kMaxAutomaticResumes = 3;

// The wait before the given automatic resume (1 for the first): 30 s, 2 min, 5 min; none after
// the third.
std::optional<std::chrono::seconds> retryWait(int attempt);

}  // namespace mirebay
