#include "model/run_status.h"

#include <algorithm>

namespace mirebay {

namespace {

TimeParts fromMinutes(long long minutes) {
  return {static_cast<int>(minutes / 60), static_cast<int>(minutes % 60), 0};
}

}  // namespace

TimeParts splitElapsed(std::chrono::milliseconds elapsed) {
  const long long seconds = std::max<long long>(0, elapsed.count() / 1000);
  TimeParts parts = fromMinutes(seconds / 60);
  parts.seconds = static_cast<int>(seconds % 60);
  return parts;
}

TimeParts roundTimeLeft(std::chrono::milliseconds timeLeft) {
  const long long ms = std::max<long long>(0, timeLeft.count());
  if (ms <= 55'000) return {0, 0, static_cast<int>((ms + 4'999) / 5'000 * 5)};
  const long long minutes = std::max<long long>(1, (ms + 30'000) / 60'000);
  if (minutes < 60) return fromMinutes(minutes);
  return fromMinutes((minutes + 2) / 5 * 5);
}

}  // namespace mirebay
