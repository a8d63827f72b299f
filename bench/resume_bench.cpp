// A generated 500-entry account on loopback: a fresh run, a run cut by a dropped connection at a
// share of the fresh run's requests, and the resume of the cut run. Prints the requests and wall
// time of the resume against the fresh run, whether their outputs are identical, and what the
// syncs that make each run durable cost: per sync, per unit stored and per request, and what the
// fresh run's own work adds to its wall time beyond a minimal client making the same requests.
// Usage: resume_bench [pause_ms=500] [cut_percent=90]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fake_sns.h"
#include "io/file_descriptor.h"
#include "minimal_client.h"
#include "model/export_error.h"
#include "reuse_status.h"
#include "run/export_run.h"
#include "scripted_account.h"
#include "temp_dir.h"

using namespace mirebay;
using namespace mirebay::test;

namespace {

struct Timed {
  ExportSummary summary;
  std::size_t requests = 0;
  double seconds = 0;
  std::string error;
  std::vector<double> syncMs;  // each sync of the run, in the order made
};

Timed timedRun(FakeSns& sns, const std::filesystem::path& folder, int pauseMs,
               const std::filesystem::path& resumeFrom = {}) {
  sns.clearRequests();
  Timed timed;
  RunSettings settings{sns.baseUrl(), folder, std::chrono::milliseconds(pauseMs)};
  settings.resumeFrom = resumeFrom;
  watchFileCalls(
      [&timed](std::string_view call, const std::filesystem::path&, std::chrono::nanoseconds took) {
        if (call == "sync") timed.syncMs.push_back(took.count() / 1e6);
      });
  const auto start = std::chrono::steady_clock::now();
  try {
    timed.summary = runExport(settings, {"PHPSESSID=bench"});
  } catch (const RunFailed& failed) {
    timed.error = failed.what();
    timed.summary = failed.kept();
  }
  watchFileCalls({});
  timed.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  timed.requests = sns.requests().size();
  return timed;
}

void print(const char* name, const Timed& run, int pauseMs) {
  std::printf("%-7s %5zu requests, %8.2f s (floor (R-1) x %d ms: %.2f s)\n", name, run.requests,
              run.seconds, pauseMs, (run.requests - 1) * pauseMs / 1000.0);
  std::vector<double> sorted = run.syncMs;
  if (sorted.empty()) return;
  std::sort(sorted.begin(), sorted.end());
  double total = 0;
  for (double ms : sorted) total += ms;
  const int units =
      run.summary.entries + run.summary.albums + run.summary.imagesStored;  // one record each
  std::printf(
      "        %zu syncs, %.1f ms in all: %.2f ms mean, p50 %.2f, p90 %.2f, max %.2f; "
      "%.2f ms per unit (%d), %.2f ms per request\n",
      sorted.size(), total, total / sorted.size(), sorted[sorted.size() / 2],
      sorted[sorted.size() * 9 / 10], sorted.back(), units ? total / units : 0.0, units,
      run.requests ? total / run.requests : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  const int pauseMs = argc > 1 ? std::atoi(argv[1]) : 500;
  const int cutPercent = argc > 2 ? std::atoi(argv[2]) : 90;

  FakeSns sns;
  const ScriptedAccount shape{.entryIds = entryRange(1, 500),
                              .entriesPerMonth = 30,
                              .entriesPerMonthPage = 10,
                              .albums = 10};
  scriptAccount(sns, shape);
  TempDir freshFolder;
  const Timed fresh = timedRun(sns, freshFolder.path(), pauseMs);
  if (!fresh.error.empty()) {
    std::fprintf(stderr, "fresh run failed: %s\n", fresh.error.c_str());
    return 1;
  }
  const std::vector<std::string> freshTargets = sns.requestTargets();
  const double minimalSeconds = bench::requestLikeAMinimalClient(sns.origin(), freshTargets,
                                                                 std::chrono::milliseconds(pauseMs))
                                    .count();

  const std::string cutTarget = freshTargets[freshTargets.size() * cutPercent / 100];
  sns.setDropped(cutTarget, "<html>", 1000);
  TempDir cutFolder;
  const Timed cut = timedRun(sns, cutFolder.path(), pauseMs);
  scriptAccount(sns, shape);

  TempDir resumedFolder;
  const Timed resumed = timedRun(sns, resumedFolder.path(), pauseMs, cut.summary.document);
  if (!resumed.error.empty()) {
    std::fprintf(stderr, "resumed run failed: %s\n", resumed.error.c_str());
    return 1;
  }

  std::printf("account: %d entries, %d comments, %d albums, %d pictures, %d images; pause %d ms\n",
              fresh.summary.entries, fresh.summary.comments, fresh.summary.albums,
              fresh.summary.pictures, fresh.summary.imagesStored, pauseMs);
  print("fresh", fresh, pauseMs);
  std::printf(
      "        a minimal client making the same requests: %.2f s; the program's own work adds "
      "%.3f ms per request, the document, journal and image syncs included (target < 0.3 ms)\n",
      minimalSeconds, (fresh.seconds - minimalSeconds) * 1000.0 / fresh.requests);
  print("cut", cut, pauseMs);
  std::printf("        cut at %d%% (%s): %d entries, %d albums, %d images stored\n", cutPercent,
              cutTarget.c_str(), cut.summary.entries, cut.summary.albums, cut.summary.imagesStored);
  print("resume", resumed, pauseMs);
  std::printf("        %s\n", describeReuse(resumed.summary).c_str());
  std::printf("resume / fresh: %.1f%% of the requests, %.1f%% of the wall time\n",
              100.0 * resumed.requests / fresh.requests, 100.0 * resumed.seconds / fresh.seconds);

  const bool identical =
      readFileBytes(resumed.summary.document) == readFileBytes(fresh.summary.document);
  std::printf("resumed document identical to the fresh run's: %s\n", identical ? "yes" : "NO");
  return identical ? 0 : 1;
}
