/*
 * Turns a run of steps, each with its own item count, into one position out of steps × 100 and
 * hands it to the callback set by start. start must come first, because report calls that
 * callback.
 */
#include "model/progress.h"

namespace mirebay {

void Progress::start(std::int32_t steps, ProgressCallback callback) {
  m_currentStep = -1;
  m_totalSteps = steps;
  m_current = 0;
  m_total = 1;
  m_callback = std::move(callback);
  // -1 matches no position, so the first report after start always reaches the callback.
  m_progressPos = -1;
  m_progressMax = steps * 100;
}

void Progress::beginStep(std::int32_t total) {
  ++m_currentStep;
  m_current = 0;
  m_total = total;
  report();
}

void Progress::advance() {
  ++m_current;
  report();
}

void Progress::report() {
  std::int32_t position;
  if (m_currentStep < 0) {
    position = 0;
  } else if (m_currentStep >= m_totalSteps) {
    position = m_progressMax;
  } else {
    // Exact integer quotient: 53 of 100 gives 53, never 52.
    std::int32_t fraction =
        m_total == 0 ? 0 : static_cast<std::int32_t>(std::int64_t{m_current} * 100 / m_total);
    // With 5 steps, 53 of 100 items in step index 2 give 253 of 500.
    position = m_currentStep * 100 + fraction;
  }
  if (position == m_progressPos) return;
  m_progressPos = position;
  m_callback(position, m_progressMax);
}

}  // namespace mirebay
