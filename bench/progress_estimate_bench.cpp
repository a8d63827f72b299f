// A whole export of a generated account with the real pacing, on a loopback site that answers as
// slowly as a real one: the estimate of the time left at every 10% of the elapsed time (and of
// the diary part, and of the rest) against the time that really was left.
// Usage: progress_estimate_bench [entries=240] [pause_ms=500] [seed=1]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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

struct Seen {
  Clock::time_point at;
  RunStatus status;
};

const char* phaseName(RunPhase phase) {
  switch (phase) {
    case RunPhase::DiaryListing:
      return "diary listing";
    case RunPhase::DiaryEntries:
      return "diary entries";
    case RunPhase::DiaryImages:
      return "diary images";
    case RunPhase::AlbumListing:
      return "album listing";
    case RunPhase::Albums:
      return "albums";
    case RunPhase::AlbumImages:
      return "album images";
  }
  return "";
}

double seconds(Clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

class Report {
 public:
  Report(const std::vector<Seen>& seen, Clock::time_point start, Clock::time_point diaryEnd,
         Clock::time_point end)
      : m_seen(seen), m_start(start), m_diaryEnd(diaryEnd), m_end(end) {}

  // The last status at or before each tenth of [from, until].
  void table(const char* title, Clock::time_point from, Clock::time_point until) {
    std::printf("\n%s\n", title);
    std::printf("%5s %9s  %-14s %11s %11s %11s %8s  %s\n", "at", "elapsed", "phase", "items",
                "estimate", "real left", "error", "compared with");
    for (int tenth = 1; tenth <= 9; ++tenth) {
      const Clock::time_point checkpoint = from + (until - from) * tenth / 10;
      const Seen* last = nullptr;
      for (const Seen& seen : m_seen)
        if (seen.at <= checkpoint) last = &seen;
      if (last) row(tenth, *last);
    }
  }

  double worstDiary() const { return m_worstDiary; }
  double worstWhole() const { return m_worstWhole; }

 private:
  void row(int tenth, const Seen& seen) {
    const RunStatus& status = seen.status;
    const bool diary = status.phase < RunPhase::AlbumListing;
    const double real = seconds((diary ? m_diaryEnd : m_end) - seen.at);
    char items[32];
    std::snprintf(items, sizeof items, "%d/%d", status.done, status.total);
    char estimate[32] = "estimating";
    char error[32] = "-";
    if (status.timeLeft) {
      const double figure = std::chrono::duration<double>(*status.timeLeft).count();
      std::snprintf(estimate, sizeof estimate, "%.0f s", figure);
      const double relative = (figure - real) / real;
      std::snprintf(error, sizeof error, "%+.1f%%", relative * 100);
      // The targets: the diary from 20% of its part on, the whole from the album listing on.
      if (diary && seen.at - m_start >= (m_diaryEnd - m_start) / 5)
        m_worstDiary = std::max(m_worstDiary, std::abs(relative));
      if (!diary) m_worstWhole = std::max(m_worstWhole, std::abs(relative));
    }
    std::printf("%4d%% %8.0fs  %-14s %11s %11s %9.0f s %8s  %s\n", tenth * 10,
                seconds(seen.at - m_start), phaseName(status.phase), items, estimate, real, error,
                diary ? "diary part left" : "whole run left");
  }

  const std::vector<Seen>& m_seen;
  const Clock::time_point m_start;
  const Clock::time_point m_diaryEnd;
  const Clock::time_point m_end;
  double m_worstDiary = 0;
  double m_worstWhole = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const int entries = argc > 1 ? std::atoi(argv[1]) : 240;
  const int pauseMs = argc > 2 ? std::atoi(argv[2]) : 500;
  const unsigned seed = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 1;

  FakeSns sns;
  AccountShape shape{.months = 20, .entries = entries, .albums = 8, .seed = seed};
  shape.pageDelay = std::chrono::milliseconds(120);
  shape.imageBytesPerSecond = 2e6;
  const GeneratedAccount account = scriptGeneratedAccount(sns, shape);
  std::printf("account: %d entries, %d comments, %d diary images, %d albums, %d pictures, "
              "%d album images; %d requests expected\n",
              account.entries, account.comments, account.diaryImages, account.albums,
              account.pictures, account.albumImages, account.requests);
  std::printf("pause %d ms; pages answered in 60-180 ms, images at 2 MB/s (%d-%d bytes)\n",
              pauseMs, shape.smallestImage, shape.largestImage);
  std::fflush(stdout);

  std::vector<Seen> seen;
  TempDir output;
  RunSettings settings{sns.baseUrl(), output.path(), std::chrono::milliseconds(pauseMs)};
  settings.onStatus = [&seen](const RunStatus& status) {
    seen.push_back({Clock::now(), status});
  };
  const Clock::time_point start = Clock::now();
  runExport(settings, {"PHPSESSID=bench"}, [](std::int32_t, std::int32_t) {}, {});
  const Clock::time_point end = Clock::now();

  Clock::time_point diaryEnd = end;
  for (const Seen& status : seen)
    if (status.status.phase == RunPhase::AlbumListing) {
      diaryEnd = status.at;
      break;
    }
  const std::size_t requests = sns.requests().size();
  std::printf("run: %.0f s, %zu requests (status said %d); diary part %.0f s\n",
              seconds(end - start), requests, seen.back().status.requests,
              seconds(diaryEnd - start));

  Report report(seen, start, diaryEnd, end);
  report.table("At every 10% of the whole run:", start, end);
  report.table("At every 10% of the diary part:", start, diaryEnd);
  report.table("At every 10% of the rest, from the album listing on:", diaryEnd, end);
  std::printf("\nworst error of the diary estimate from 20%% of the diary part on: %.1f%% "
              "(target 20%%)\n",
              report.worstDiary() * 100);
  std::printf("worst error of the whole estimate from the album listing on: %.1f%% "
              "(target 20%%)\n",
              report.worstWhole() * 100);
  const bool met = report.worstDiary() <= 0.2 && report.worstWhole() <= 0.2 &&
                   requests == static_cast<std::size_t>(account.requests);
  return met ? 0 : 1;
}
