#pragma once

#include <chrono>
#include <cstddef>

#include "model/progress.h"
#include "model/run_status.h"
#include "run/status_reporter.h"

namespace mirebay {

class RunObserver;

// The one channel the phases report through: each phase and item moves the bar (five steps,
// the album listing has none of its own) and the status together, and both go to the observer.
class RunProgress {
 public:
  RunProgress(std::chrono::milliseconds pause, RunObserver* observer);

  void startPhase(RunPhase phase, std::size_t total = 0);
  // found: the images that the phase's items have referred to so far; in the album listing, the
  // albums found so far. reused: taken from the earlier run instead of the site.
  void itemDone(std::size_t found = 0, bool reused = false);
  void requestMade(RequestKind kind, std::chrono::steady_clock::duration transfer);
  // An earlier export of the site, the first guess at the albums until their list is read.
  void guessAlbums(const ExportCounts& earlier);

 private:
  bool movesBar() const { return m_phase != RunPhase::AlbumListing; }

  Progress m_bar;
  StatusReporter m_status;
  RunPhase m_phase = RunPhase::DiaryListing;
};

}  // namespace mirebay
