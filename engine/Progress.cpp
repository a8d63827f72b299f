/*
 * Maps the steps of a run onto one bar of 100 positions per step, calling the callback only when
 * the position changes. Init resets the bar, IncStep opens the next step with its item count, and
 * IncPos counts one item.
 */
#include "UCommon.h"

namespace mirebay {

void TProgress::Init(std::int32_t ASteps, TProgressProc AProc) {
  FCurrentStep = -1;
  FTotalSteps = ASteps;
  FCurrent = 0;
  FTotal = 1;
  FProc = std::move(AProc);
  FProgressPos = -1;
  FProgressMax = ASteps * 100;
}

void TProgress::IncStep(std::int32_t ATotal) {
  ++FCurrentStep;
  FCurrent = 0;
  FTotal = ATotal;
  Report();
}

void TProgress::IncPos() {
  ++FCurrent;
  Report();
}

void TProgress::Report() {
  std::int32_t position;
  if (FCurrentStep < 0) {
    position = 0;
  } else if (FCurrentStep >= FTotalSteps) {
    position = FProgressMax;
  } else {
    // Exact integer quotient: 53 of 100 gives 53, never 52.
    std::int32_t fraction =
        FTotal == 0 ? 0 : static_cast<std::int32_t>(std::int64_t{FCurrent} * 100 / FTotal);
    // For example, step 2 with 3 of 4 items done gives 200 + 75 = 275 of 500.
    position = FCurrentStep * 100 + fraction;
  }
  if (position == FProgressPos) return;
  FProgressPos = position;
  FProc(position, FProgressMax);
}

}  // namespace mirebay
