// Three generated accounts exported whole against a loopback site that answers as slowly as a
// real one, each twice: into an empty folder, and again beside that first export, which then
// guesses the albums. For every status the run reports: does the range the window shows hold the
// real time left, and how wide is it.
// Usage: progress_estimate_bench [pause_ms=500] [seed=1] [shape=all: 1 even, 2 uneven, 3 albums]
// The site's answers keep their proportion to the pause: pages in 60-180 ms and images at 2 MB/s
// with the real pause, five times faster with a pause of 100 ms.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "fake_sns.h"
#include "generated_account.h"
#include "model/run_status.h"
#include "run/export_run.h"
#include "temp_dir.h"

using namespace mirebay;
using namespace mirebay::test;

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kUnbounded = std::numeric_limits<double>::infinity();

struct Seen {
  Clock::time_point at;
  RunStatus status;
};

double seconds(Clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

double seconds(const TimeParts& time) {
  return time.hours * 3600.0 + time.minutes * 60.0 + time.seconds;
}

struct Range {
  double low = 0;
  double high = kUnbounded;
};

// The range as the window shows it; "estimating" holds nothing.
Range shownRange(const RunStatus& status) {
  if (!status.timeLeft) return {kUnbounded, kUnbounded};
  const ShownTimeLeft shown = showTimeLeft(*status.timeLeft);
  // Only the diary is bounded: the whole is open above.
  if (shown.moreAfter)
    return {shown.form == ShownTimeLeft::Form::Between ? seconds(shown.low) : 0, kUnbounded};
  switch (shown.form) {
    case ShownTimeLeft::Form::Nothing:
      return {0, 0};
    case ShownTimeLeft::Form::Within:
      return {0, seconds(shown.high)};
    case ShownTimeLeft::Form::Between:
      return {seconds(shown.low), seconds(shown.high)};
    case ShownTimeLeft::Form::AtLeast:
      return {seconds(shown.low), kUnbounded};
    case ShownTimeLeft::Form::Unknown:
      return {0, kUnbounded};
  }
  return {};
}

// The range as the run reports it, before rounding.
Range rawRange(const RunStatus& status) {
  if (!status.timeLeft) return {kUnbounded, kUnbounded};
  const double low = std::chrono::duration<double>(status.timeLeft->low).count();
  if (!status.timeLeft->high) return {low, kUnbounded};
  return {low, std::chrono::duration<double>(*status.timeLeft->high).count()};
}

// Half the width over the middle.
double halfWidth(const Range& range) {
  if (range.high == kUnbounded) return kUnbounded;
  return range.high == 0 ? 0 : (range.high - range.low) / (range.high + range.low);
}

struct Row {
  const char* shape;
  const char* folder;
  int requests;
  double runSeconds;
  double albumShare;  // of the run's time, from the album listing on
  int fromQuarter = 0;
  int inside = 0;
  int open = 0;  // of those inside, with no upper end
  int fromHalf = 0;
  int narrow = 0;  // half-width at most 30 % of the middle
  double medianWidth = 0;
  double worstWidth = 0;
  double medianShownWidth = 0;

  bool met() const { return inside >= 0.9 * fromQuarter && narrow == fromHalf; }
};

Row measure(const char* shape, const char* folder, const std::vector<Seen>& seen,
            Clock::time_point start, Clock::time_point end) {
  Row row{shape, folder, seen.back().status.requests, seconds(end - start), 0};
  for (const Seen& status : seen)
    if (status.status.phase == RunPhase::AlbumListing) {
      row.albumShare = seconds(end - status.at) / row.runSeconds;
      break;
    }
  std::vector<double> widths;
  std::vector<double> shownWidths;
  for (const Seen& status : seen) {
    const double at = seconds(status.at - start) / row.runSeconds;
    if (at < 0.25) continue;
    const double real = seconds(end - status.at);
    const Range range = shownRange(status.status);
    ++row.fromQuarter;
    // The end of the run's last request may leave a few milliseconds of closing files.
    const bool inside = range.low <= real && real <= range.high + 0.05;
    row.inside += inside;
    row.open += inside && range.high == kUnbounded;
    if (at < 0.5) continue;
    ++row.fromHalf;
    const double width = halfWidth(rawRange(status.status));
    row.narrow += width <= 0.3;
    widths.push_back(width);
    shownWidths.push_back(halfWidth(range));
  }
  if (!widths.empty()) {
    std::sort(widths.begin(), widths.end());
    std::sort(shownWidths.begin(), shownWidths.end());
    row.medianWidth = widths[widths.size() / 2];
    row.worstWidth = widths.back();
    row.medianShownWidth = shownWidths[shownWidths.size() / 2];
  }
  return row;
}

void print(const Row& row) {
  std::printf(
      "%-22s %-8s %6d %7.0f s %5.0f %%  %5.1f %% (%d/%d, %d open)  %5.1f %% (%d/%d)  %6.1f %%"
      "  %6.1f %%  %6.1f %%  %s\n",
      row.shape, row.folder, row.requests, row.runSeconds, row.albumShare * 100,
      100.0 * row.inside / std::max(1, row.fromQuarter), row.inside, row.fromQuarter, row.open,
      100.0 * row.narrow / std::max(1, row.fromHalf), row.narrow, row.fromHalf,
      row.medianWidth * 100, row.worstWidth * 100, row.medianShownWidth * 100,
      row.met() ? "met" : "not met");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const int pauseMs = argc > 1 ? std::atoi(argv[1]) : 500;
  const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 1;
  const int only = argc > 3 ? std::atoi(argv[3]) : 0;
  const double pace = pauseMs / 500.0;

  struct Shape {
    const char* name;
    AccountShape account;
  } shapes[] = {
      {"even", {.months = 16, .entries = 160, .albums = 6, .seed = seed}},
      {"uneven, heavy entries",
       {.months = 16,
        .entries = 160,
        .albums = 6,
        .seed = seed,
        .heavyEvery = 15,
        .heavyComments = 300,
        .heavyImages = 16}},
      {"albums half the work",
       {.months = 12, .entries = 120, .albums = 8, .seed = seed, .mostPictures = 200}},
  };

  std::printf("pause %d ms; pages answered in %.0f-%.0f ms, images at %.1f MB/s\n", pauseMs,
              60 * pace, 180 * pace, 2 / pace);
  std::printf(
      "coverage: statuses from 25 %% of the run on whose shown range holds the real time "
      "left (target 90 %%)\nwidth: statuses from 50 %% on whose half-width is at most 30 %% "
      "of the range's middle (target all), as the run reports it: its median and worst\n"
      "half-width / middle, and the median of the range as shown (rounded outward)\n\n");
  std::printf("%-22s %-8s %6s %9s %7s  %-28s  %-20s  %7s  %8s  %8s\n", "shape", "folder", "reqs",
              "run", "albums", "coverage", "width <= 30 %", "median", "worst", "shown");
  bool met = true;
  for (Shape& shape : shapes) {
    if (only > 0 && &shape != &shapes[only - 1]) continue;
    shape.account.pageDelay = std::chrono::milliseconds(std::lround(120 * pace));
    shape.account.imageBytesPerSecond = 2e6 / pace;
    FakeSns sns;
    const GeneratedAccount account = scriptGeneratedAccount(sns, shape.account);
    TempDir output;
    for (const char* folder : {"empty", "earlier"}) {
      struct Watch final : RunObserver {
        std::vector<Seen> seen;
        void statusChanged(const RunStatus& status) override {
          seen.push_back({Clock::now(), status});
        }
      } watch;
      std::vector<Seen>& seen = watch.seen;
      const RunSettings settings{sns.baseUrl(), output.path(), std::chrono::milliseconds(pauseMs)};
      sns.clearRequests();
      const Clock::time_point start = Clock::now();
      runExport(settings, {"PHPSESSID=bench"}, &watch);
      const Clock::time_point end = Clock::now();
      if (static_cast<int>(sns.requests().size()) != account.requests) {
        std::printf("%s: %zu requests, %d expected\n", shape.name, sns.requests().size(),
                    account.requests);
        return 1;
      }
      const Row row = measure(shape.name, folder, seen, start, end);
      print(row);
      met &= row.met();
    }
  }
  return met ? 0 : 1;
}
