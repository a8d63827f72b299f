#pragma once

#include <chrono>
#include <optional>

#include "model/run_status.h"

namespace mirebay {

enum class RequestKind { Page, Image };

// The time a run has left, from what it has measured so far: the requests each finished item of
// a phase took, the images the entries and albums refer to, the pause before each request and
// the time pages and images took to arrive.
class TimeEstimator {
 public:
  using Duration = std::chrono::nanoseconds;

  explicit TimeEstimator(std::chrono::milliseconds pause) : m_pause(pause) {}

  void startPhase(RunPhase phase, int total);
  // imagesFound: the images that the phase's items have referred to so far.
  void itemDone(int imagesFound = 0);
  // A request that took transfer (its pause not included) ended at endedAt, counted from the
  // start of the run.
  void requestMade(RequestKind kind, Duration transfer, Duration endedAt);

  RunPhase phase() const { return m_phase; }
  int done() const { return m_done; }
  int total() const { return m_total; }
  int requests() const { return m_pages.count + m_images.count; }
  bool albumsCounted() const { return m_phase >= RunPhase::Albums; }

  // From the end of the last request. Empty during the listings, whose length no page tells in
  // advance, and until enough entries or albums have been read for their means to hold.
  std::optional<std::chrono::milliseconds> timeLeft() const;

 private:
  struct Transfers {
    int count = 0;
    Duration time{};
  };

  // Pause, mean transfer and the run's own time per request (reading pages, writing files).
  double requestSeconds(RequestKind kind) const;

  const std::chrono::milliseconds m_pause;
  RunPhase m_phase = RunPhase::DiaryListing;
  int m_done = 0;
  int m_total = 0;
  int m_phaseStartRequests = 0;
  int m_lastItemRequests = 0;  // requests of the run when the phase's last item finished
  int m_imagesFound = 0;
  Transfers m_pages;
  Transfers m_images;
  Duration m_lastEnd{};
};

}  // namespace mirebay
