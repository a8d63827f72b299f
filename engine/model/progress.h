#pragma once

#include <cstdint>
#include <functional>

namespace mirebay {

using ProgressCallback = std::function<void(std::int32_t position, std::int32_t maximum)>;

// Five steps of 100 positions each; reports only when the integer position changes.
class Progress {
 public:
  void start(std::int32_t steps, ProgressCallback callback);
  void beginStep(std::int32_t total);
  void advance();
  std::int32_t maximum() const { return m_progressMax; }

 private:
  void report();

  std::int32_t m_currentStep = -1;
  std::int32_t m_totalSteps = 0;
  std::int32_t m_current = 0;
  std::int32_t m_total = 1;
  ProgressCallback m_callback;
  std::int32_t m_progressPos = -1;
  std::int32_t m_progressMax = 0;
};

}  // namespace mirebay
