#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "model/run_status.h"

namespace mirebay {

// The status as one English line for standard error, for example
// "status diary entries 120/340, 412 requests, 3m25s elapsed, about 25m left".
std::string statusLine(const RunStatus& status);

// A duration as "45s", "3m25s" or "1h05m".
std::string durationText(std::chrono::milliseconds duration);

// Chooses the statuses worth a line: one per change of phase or item, and within a phase at most
// one per interval (a later status then tells the latest item).
class StatusLines {
 public:
  explicit StatusLines(std::chrono::milliseconds interval = std::chrono::milliseconds(250))
      : m_interval(interval) {}

  std::optional<std::string> take(const RunStatus& status,
                                  std::chrono::steady_clock::time_point now);

 private:
  const std::chrono::milliseconds m_interval;
  // Before the first: the listing with nothing known yet, nothing to tell.
  RunStatus m_told;
  std::optional<std::chrono::steady_clock::time_point> m_toldAt;
};

}  // namespace mirebay
