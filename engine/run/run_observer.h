#pragma once

#include "model/run_status.h"

namespace mirebay {

// Whoever follows a run: told on the run's thread, with values it may keep; each call returns
// at once (a window copies them into a queue of its own). Nothing is told by default.
class RunObserver {
 public:
  virtual ~RunObserver() = default;

  // The bar: position of maximum (five steps of 100), told only when the position changes.
  virtual void progressChanged(int /*position*/, int /*maximum*/) {}
  // Phase, items, requests, time and time left, told at each of these.
  virtual void statusChanged(const RunStatus& /*status*/) {}
};

}  // namespace mirebay
