/*
 * Checks Progress, which maps a run of steps onto positions of 100 per step and calls a
 * ProgressCallback only when the position changes. start takes the step count and the callback and
 * reports nothing. beginStep moves to the next step's start, and advance moves through the current
 * step in proportion to that step's item count. Recorder keeps every (position, maximum) pair it
 * is handed, so each test can compare the whole sequence.
 */
#include "model/progress.h"

#include <gtest/gtest.h>

#include "model/records.h"

using namespace mirebay;

namespace {

struct Recorder {
  std::vector<std::pair<int, int>> reports;
  // The lambda captures this, so the Recorder has to outlive every Progress holding the callback.
  ProgressCallback proc() {
    return [this](std::int32_t position, std::int32_t maximum) {
      reports.emplace_back(position, maximum);
    };
  }
  std::vector<int> positions() const {
    std::vector<int> positions;
    for (auto [position, maximum] : reports) positions.push_back(position);
    return positions;
  }
};

}  // namespace

TEST(Progress, InitReportsNothingAndFirstStepReportsZeroOf500) {
  Recorder recorder;
  Progress progress;
  progress.start(5, recorder.proc());
  EXPECT_TRUE(recorder.reports.empty());
  EXPECT_EQ(progress.maximum(), 500);
  progress.beginStep(3);
  ASSERT_EQ(recorder.reports.size(), 1u);
  EXPECT_EQ(recorder.reports[0], std::make_pair(0, 500));
}

// With 3 items, each advance lands at 100*n/3 rounded down: 33, 66, 100. The second step starts at
// 100 as well, so it reports nothing. With 200 items, one advance gives 100+100/200, which rounds
// down to 100, and two give 101.
TEST(Progress, WorkedExampleReportsOnlyChangedPositions) {
  Recorder recorder;
  Progress progress;
  progress.start(5, recorder.proc());
  progress.beginStep(3);
  for (int i = 0; i < 3; ++i) progress.advance();
  progress.beginStep(200);  // 100 again: nothing
  progress.advance();       // 100 + 0: nothing
  progress.advance();       // 101
  EXPECT_EQ(recorder.positions(), (std::vector<int>{0, 33, 66, 100, 101}));
}

// A step of zero items reports its start, 100 times its index. A sixth beginStep past the five
// steps stops at the maximum, 500.
TEST(Progress, EmptyStepsMoveToTheStepStartWithoutDividing) {
  Recorder recorder;
  Progress progress;
  progress.start(5, recorder.proc());
  for (int step = 0; step < 5; ++step) progress.beginStep(0);
  EXPECT_EQ(recorder.positions(), (std::vector<int>{0, 100, 200, 300, 400}));
  progress.beginStep(0);  // past the last step: the maximum
  EXPECT_EQ(recorder.positions().back(), 500);
}

// 53 of 100 items lands exactly on 53. Then 100000 advances over one step give only 101 reports,
// positions 0 to 100, because unchanged positions are never reported. start can reuse the same
// Progress with a new callback.
TEST(Progress, ExactPercentBoundariesAndLongStepsAreCapped) {
  Recorder recorder;
  Progress progress;
  progress.start(5, recorder.proc());
  progress.beginStep(100);
  for (int i = 0; i < 53; ++i) progress.advance();
  EXPECT_EQ(recorder.positions().back(), 53);

  Recorder many;
  progress.start(5, many.proc());
  progress.beginStep(100000);
  for (int i = 0; i < 100000; ++i) progress.advance();
  EXPECT_EQ(many.reports.size(), 101u);
  EXPECT_EQ(many.positions().back(), 100);
}
