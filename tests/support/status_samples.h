#pragma once

#include <chrono>
#include <optional>

#include "model/run_status.h"

namespace mirebay::test {

// A status as a run reports it: the albums count from their phase on.
inline RunStatus statusOf(RunPhase phase, int done, int total, int requests,
                          std::chrono::milliseconds elapsed,
                          std::optional<TimeLeft> timeLeft = {}) {
  return {phase, done, total, requests, elapsed, timeLeft, phase >= RunPhase::Albums};
}

// The same with the albums guessed from an earlier export.
inline RunStatus guessedStatusOf(RunPhase phase, int done, int total, int requests,
                                 std::chrono::milliseconds elapsed, TimeLeft timeLeft) {
  RunStatus status = statusOf(phase, done, total, requests, elapsed, timeLeft);
  status.albumsGuessed = true;
  return status;
}

}  // namespace mirebay::test
