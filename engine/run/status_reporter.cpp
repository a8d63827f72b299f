/*
 * Passes every phase start, item and request to the time estimator. After each one except the
 * album guess, it sends the callback a full snapshot: phase, counts, requests, elapsed time, time
 * left and items reused.
 */
#include "run/status_reporter.h"

namespace mirebay {

StatusReporter::StatusReporter(std::chrono::milliseconds pause, StatusCallback callback)
    : m_callback(std::move(callback)), m_estimator(pause) {}

void StatusReporter::startPhase(RunPhase phase, std::size_t total) {
  // Reused items are counted per phase, so each new phase starts again from zero.
  m_reused = 0;
  m_estimator.startPhase(phase, static_cast<int>(total));
  report();
}

void StatusReporter::itemReused(std::size_t imagesFound) {
  ++m_reused;
  m_estimator.itemDone(static_cast<int>(imagesFound), true);
  report();
}

void StatusReporter::itemDone(std::size_t found) {
  m_estimator.itemDone(static_cast<int>(found));
  report();
}

void StatusReporter::guessAlbums(const ExportCounts& earlier) {
  m_estimator.guessAlbums(earlier);
}

void StatusReporter::requestMade(RequestKind kind, std::chrono::steady_clock::duration transfer) {
  // The request's end is measured from the reporter's construction, the same start that the
  // reported elapsed time uses.
  m_estimator.requestMade(kind, transfer, std::chrono::steady_clock::now() - m_start);
  report();
}

void StatusReporter::report() const {
  if (!m_callback) return;
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - m_start);
  m_callback({m_estimator.phase(), m_estimator.done(), m_estimator.total(), m_estimator.requests(),
              elapsed, m_estimator.timeLeft(), m_estimator.albumsCounted(), m_reused,
              m_estimator.albumsGuessed()});
}

}  // namespace mirebay
