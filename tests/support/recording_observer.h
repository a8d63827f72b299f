#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "model/run_status.h"
#include "run/run_observer.h"

namespace mirebay::test {

// Keeps all a run tells, in order; onProgress, when set, sees each position as it comes (on the
// run's thread), for a test that acts at a point of the run.
class RecordingObserver final : public RunObserver {
 public:
  std::vector<std::pair<int, int>> positions;
  std::vector<RunStatus> statuses;
  std::function<void(int position)> onProgress;

  void progressChanged(int position, int maximum) override {
    positions.emplace_back(position, maximum);
    if (onProgress) onProgress(position);
  }
  void statusChanged(const RunStatus& status) override { statuses.push_back(status); }
};

}  // namespace mirebay::test
