/*
 * Sends each phase start, finished item and request to both the bar and the status reporter, and
 * each of them passes it on to the observer when there is one.
 */
#include "run/run_progress.h"

#include "run/run_observer.h"

namespace mirebay {

namespace {

// The bar's steps: the diary listing, entries, diary images, albums and album images.
constexpr std::int32_t kBarSteps = 5;

}  // namespace

RunProgress::RunProgress(std::chrono::milliseconds pause, RunObserver* observer)
    : m_status(pause, [observer](const RunStatus& status) {
        // The observer is checked on every call, so a run without one still keeps its bar and its
        // status.
        if (observer) observer->statusChanged(status);
      }) {
  m_bar.start(kBarSteps, [observer](std::int32_t position, std::int32_t maximum) {
    if (observer) observer->progressChanged(position, maximum);
  });
}

void RunProgress::startPhase(RunPhase phase, std::size_t total) {
  m_phase = phase;
  // The album listing moves no bar step, so the bar keeps its five steps; total is the item count
  // of the new step.
  if (movesBar()) m_bar.beginStep(static_cast<std::int32_t>(total));
  m_status.startPhase(phase, total);
}

void RunProgress::itemDone(std::size_t found, bool reused) {
  if (movesBar()) m_bar.advance();
  if (reused)
    m_status.itemReused(found);
  else
    m_status.itemDone(found);
}

void RunProgress::requestMade(RequestKind kind, std::chrono::steady_clock::duration transfer) {
  m_status.requestMade(kind, transfer);
}

void RunProgress::guessAlbums(const ExportCounts& earlier) {
  m_status.guessAlbums(earlier);
}

}  // namespace mirebay
