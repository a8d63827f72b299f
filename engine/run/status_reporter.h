#pragma once

#include <chrono>
#include <cstddef>

#include "model/run_status.h"
#include "run/time_estimator.h"

namespace mirebay {

// The run's status as it goes: the phases and their items as the run declares them, every request
// timed, and the estimate of the time left. Reports through the callback at each of these.
class StatusReporter {
 public:
  StatusReporter(std::chrono::milliseconds pause, StatusCallback callback);

  void startPhase(RunPhase phase, std::size_t total = 0);
  // found: the images that the phase's items have referred to so far; in the album listing, the
  // albums found so far.
  void itemDone(std::size_t found = 0);
  // An item a resumed run took from the earlier run instead of the site.
  void itemReused(std::size_t imagesFound = 0);
  void requestMade(RequestKind kind, std::chrono::steady_clock::duration transfer);
  // An earlier export of the site, the first guess at the albums until their list is read.
  void guessAlbums(const ExportCounts& earlier);

 private:
  void report() const;

  const StatusCallback m_callback;
  const std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
  TimeEstimator m_estimator;
  int m_reused = 0;  // in the current phase
};

}  // namespace mirebay
