#pragma once

#include <chrono>
#include <optional>

#include "model/run_status.h"

namespace mirebay::test {

// A status as a run reports it: the albums count from their phase on.
inline RunStatus statusOf(RunPhase phase, int done, int total, int requests,
                          std::chrono::milliseconds elapsed,
                          std::optional<std::chrono::milliseconds> timeLeft = {}) {
  return {phase, done, total, requests, elapsed, timeLeft, phase >= RunPhase::Albums};
}

}  // namespace mirebay::test
