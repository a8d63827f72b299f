/*
 * Splits elapsed times and time-left ranges into hours, minutes and seconds for display, rounding
 * a range outward in steps that grow with its size.
 */
#include "model/run_status.h"

#include <algorithm>

namespace mirebay {

namespace {

TimeParts fromSeconds(long long seconds) {
  return {static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
          static_cast<int>(seconds % 60)};
}

// In milliseconds, for a time of that many milliseconds.
long long roundingStep(long long ms) {
  if (ms <= 55'000) return 5'000;
  if (ms <= 180'000) return 10'000;
  if (ms <= 3'600'000) return 60'000;
  return 300'000;
}

}  // namespace

TimeParts splitElapsed(std::chrono::milliseconds elapsed) {
  return fromSeconds(std::max<long long>(0, elapsed.count() / 1000));
}

ShownTimeLeft showTimeLeft(const TimeLeft& timeLeft) {
  using Form = ShownTimeLeft::Form;
  const long long low = std::max<long long>(0, timeLeft.low.count());
  // Only the counted part is bounded, so it is shown and flagged as having more after it.
  if (!timeLeft.high && timeLeft.countedHigh) {
    ShownTimeLeft counted = showTimeLeft({timeLeft.low, timeLeft.countedHigh});
    counted.moreAfter = true;
    return counted;
  }
  if (!timeLeft.high) {
    const long long step = roundingStep(low);
    const long long shown = low / step * step;
    // Less than one step, for example 4,000 ms with a 5,000 step, rounds to zero and is shown as
    // unknown.
    if (shown == 0) return {Form::Unknown, {}, {}};
    return {Form::AtLeast, fromSeconds(shown / 1000), {}};
  }
  // A high below low is raised to low, so the range never inverts.
  const long long high = std::max(low, static_cast<long long>(timeLeft.high->count()));
  if (high == 0) return {Form::Nothing, {}, {}};
  const long long step = roundingStep(high);
  // This rounds up: 62,000 ms with a 10,000 step becomes 70,000, shown as 0:01:10.
  const TimeParts shownHigh = fromSeconds((high + step - 1) / step * step / 1000);
  // Low takes high's step and rounds down, so 47,000 becomes 40,000 and the shown range still
  // holds the true one.
  const long long shownLow = low / step * step;
  if (shownLow == 0) return {Form::Within, {}, shownHigh};
  return {Form::Between, fromSeconds(shownLow / 1000), shownHigh};
}

}  // namespace mirebay
