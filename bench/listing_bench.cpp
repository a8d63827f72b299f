// Paced diary listing against a loopback site: the run's wall time against its floor of
// (R - 1) x pause, and the program's own overhead per request: the time from the end of one answer
// to the site receiving the next request, beyond the pause, less what a minimal client making the
// same requests with the same pause measures on the same site. The loopback server notices a
// request up to a millisecond late (it polls a kept-alive socket and sleeps between polls), and
// that delay is the site's, not the program's.
// Usage: listing_bench [requests=200] [pause_ms=500]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fake_sns.h"
#include "minimal_client.h"
#include "run/diary_listing.h"
#include "run/export_run_state.h"
#include "run/image_download.h"
#include "site_pages.h"
#include "temp_dir.h"

using namespace mirebay;
using namespace mirebay::test;

int main(int argc, char** argv) {
  const int requests = argc > 1 ? std::atoi(argv[1]) : 200;
  const int pauseMs = argc > 2 ? std::atoi(argv[2]) : 500;
  if (requests < 2) return 1;

  // One diary list page, then months of up to 100 pages each whose final page holds no edit link.
  FakeSns sns;
  std::vector<std::string> monthLinks;
  int remaining = requests - 1;
  for (int month = 1; remaining > 0; ++month) {
    const int pages = std::min(remaining, 100);
    const std::string link = "./?m=pc&amp;a=page_fh_diary_list&amp;ym=" + std::to_string(month);
    monthLinks.push_back(link);
    for (int page = 1; page <= pages; ++page) {
      const bool last = page == pages;
      std::vector<std::string> editLinks;
      if (!last)
        for (int i = 0; i < 20; ++i)
          editLinks.push_back("./?m=pc&amp;a=page_h_diary_edit&amp;id=" +
                              std::to_string(month * 10000 + page * 100 + i));
      sns.setTimedPage("/sns/?m=pc&a=page_fh_diary_list&ym=" + std::to_string(month) +
                           "&page=" + std::to_string(page),
                       monthPage(editLinks));
    }
    remaining -= pages;
  }
  sns.setTimedPage("/sns/?m=pc&a=page_fh_diary_list", diaryListPage(monthLinks));

  TempDir output;
  const RunSettings settings{sns.baseUrl(), output.path(), std::chrono::milliseconds(pauseMs)};
  // The run reports each request as soon as its answer has ended.
  struct AnswerEnds final : RunObserver {
    std::vector<std::chrono::steady_clock::time_point> times;
    void statusChanged(const RunStatus& status) override {
      if (static_cast<std::size_t>(status.requests) > times.size())
        times.push_back(std::chrono::steady_clock::now());
    }
  } answers;
  const std::vector<std::chrono::steady_clock::time_point>& answerEnds = answers.times;
  ExportRun run(settings, {"PHPSESSID=bench", "authchallenge=a", "snsip=s"}, &answers);
  const auto start = std::chrono::steady_clock::now();
  const std::vector<std::string> editLinks = readDiaryListing(run);
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  const std::vector<FakeSns::Request> log = sns.requests();
  const std::size_t made = log.size();
  const double floor = (made - 1) * pauseMs / 1000.0;
  bench::requestLikeAMinimalClient(sns.origin(), sns.requestTargets(),
                                   std::chrono::milliseconds(pauseMs));
  const std::vector<FakeSns::Request> both = sns.requests();
  const std::vector<FakeSns::Request> minimal(both.begin() + made, both.end());
  const auto beyondPause = [&](const std::vector<FakeSns::Request>& requests, auto answerEnd) {
    double sum = 0;
    for (std::size_t i = 1; i < made; ++i)
      sum += std::chrono::duration<double>(requests[i].time - answerEnd(i - 1)).count() -
             pauseMs / 1000.0;
    return sum * 1000.0 / (made - 1);
  };
  const double runGap = beyondPause(log, [&](std::size_t i) { return answerEnds[i]; });
  const double siteGap = beyondPause(log, [&](std::size_t i) { return *log[i].answered; });
  const double minimalGap =
      beyondPause(minimal, [&](std::size_t i) { return *minimal[i].answered; });
  const double overhead = siteGap - minimalGap;
  std::printf("requests: %zu, edit links: %zu, pause: %d ms\n", made, editLinks.size(), pauseMs);
  std::printf(
      "wall time: %.3f s, floor (R-1) x pause: %.3f s, %.3f ms per request over it "
      "(the site's answers included)\n",
      wall, floor, (wall - floor) * 1000.0 / made);
  std::printf(
      "from the last byte of an answer to the site receiving the next request, beyond the "
      "pause: %.3f ms per request for the program (%.3f ms from the end of the answer as the run "
      "saw it), %.3f ms for a minimal client on the same site\n",
      siteGap, runGap, minimalGap);
  std::printf(
      "program's overhead: %.3f ms per request beyond the minimal client's (target < 0.3 ms)\n",
      overhead);
  return overhead < 0.3 ? 0 : 1;
}
