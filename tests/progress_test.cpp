/*
 * Tests TProgress, which gives each step of Init 100 positions and reports a position through the
 * callback only when it changes. TRecorder keeps every position and maximum it is called with, so
 * tests compare the sequence of positions.
 */
#include <gtest/gtest.h>

#include "UCommon.h"

using namespace mirebay;

namespace {

struct TRecorder {
  std::vector<std::pair<int, int>> Reports;
  TProgressProc Proc() {
    return [this](std::int32_t APosition, std::int32_t AMaximum) {
      Reports.emplace_back(APosition, AMaximum);
    };
  }
  std::vector<int> Positions() const {
    std::vector<int> positions;
    for (auto [position, maximum] : Reports) positions.push_back(position);
    return positions;
  }
};

}  // namespace

TEST(Progress, InitReportsNothingAndFirstStepReportsZeroOf500) {
  TRecorder recorder;
  TProgress progress;
  progress.Init(5, recorder.Proc());
  EXPECT_TRUE(recorder.Reports.empty());
  EXPECT_EQ(progress.FProgressMax, 500);
  progress.IncStep(3);
  ASSERT_EQ(recorder.Reports.size(), 1u);
  EXPECT_EQ(recorder.Reports[0], std::make_pair(0, 500));
}

// With 5 steps, step 1 of 3 items reports 0, then 100*1/3=33, 66 and 100; step 2 of 200 items
// starts at 100, and its first item adds 100/200 rounded down to 0, so only the second reaches
// 101.
TEST(Progress, WorkedExampleReportsOnlyChangedPositions) {
  TRecorder recorder;
  TProgress progress;
  progress.Init(5, recorder.Proc());
  progress.IncStep(3);
  for (int i = 0; i < 3; ++i) progress.IncPos();
  progress.IncStep(200);  // 100 again: nothing
  progress.IncPos();      // 100 + 0: nothing
  progress.IncPos();      // 101
  EXPECT_EQ(recorder.Positions(), (std::vector<int>{0, 33, 66, 100, 101}));
}

// An empty step reports its start without dividing by its zero item count.
TEST(Progress, EmptyStepsMoveToTheStepStartWithoutDividing) {
  TRecorder recorder;
  TProgress progress;
  progress.Init(5, recorder.Proc());
  for (int step = 0; step < 5; ++step) progress.IncStep(0);
  EXPECT_EQ(recorder.Positions(), (std::vector<int>{0, 100, 200, 300, 400}));
  progress.IncStep(0);  // past the last step: the maximum
  EXPECT_EQ(recorder.Positions().back(), 500);
}

TEST(Progress, ExactPercentBoundariesAndLongStepsAreCapped) {
  TRecorder recorder;
  TProgress progress;
  progress.Init(5, recorder.Proc());
  progress.IncStep(100);
  for (int i = 0; i < 53; ++i) progress.IncPos();
  EXPECT_EQ(recorder.Positions().back(), 53);

  TRecorder many;
  progress.Init(5, many.Proc());
  progress.IncStep(100000);
  for (int i = 0; i < 100000; ++i) progress.IncPos();
  // A step of 100000 items passes positions 0 through 100, and only changes are reported, so 101
  // reports in all.
  EXPECT_EQ(many.Reports.size(), 101u);
  EXPECT_EQ(many.Positions().back(), 100);
}
