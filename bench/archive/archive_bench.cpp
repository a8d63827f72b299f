// CPU time to write the archive of a large export: build/bench/archive/archive_bench
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "archive/offline_archive.h"
#include "archive_fixture.h"
#include "generated_export.h"

namespace {

// User and system time of this process so far: the target is CPU time, since on a shared
// machine the wall clock mostly measures the neighbours. Apart, because the system's share is the
// file system creating (and, on a rebuild, removing) thousands of files, which depends on the file
// system more than on this program.
struct CpuTime {
  double user = 0;
  double system = 0;
  double total() const { return user + system; }
  CpuTime operator-(const CpuTime& earlier) const {
    return {user - earlier.user, system - earlier.system};
  }
};

CpuTime cpuTime() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return {usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6,
          usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6};
}

}  // namespace

int main() {
  using Clock = std::chrono::steady_clock;
  mirebay::test::TempFolder folder;
  const auto generated = mirebay::bench::generateExport(folder.path());
  std::printf("document: %d entries, %d image names, %.1f MB\n", generated.entries,
              generated.imageNames,
              std::filesystem::file_size(generated.document) / (1024.0 * 1024.0));

  std::vector<double> seconds;
  mirebay::ArchiveResult result;
  for (int run = 0; run < 5; ++run) {
    const auto start = Clock::now();
    const CpuTime cpuStart = cpuTime();
    result = mirebay::writeArchive(generated.document);
    const CpuTime used = cpuTime() - cpuStart;
    seconds.push_back(used.total());
    std::printf("writeArchive run %d%s: %.3f s CPU (user %.3f, system %.3f), %.3f s wall\n",
                run + 1, run == 0 ? " (new)" : " (rebuild)", used.total(), used.user, used.system,
                std::chrono::duration<double>(Clock::now() - start).count());
  }
  std::sort(seconds.begin(), seconds.end());
  int pages = 0;
  std::uintmax_t bytes = 0;
  for (const auto& file : std::filesystem::directory_iterator(result.indexPage.parent_path())) {
    pages += file.path().extension() == ".html";
    bytes += file.file_size();
  }
  std::printf("archive: %d pages, %.1f MB, %d missing images\n", pages, bytes / (1024.0 * 1024.0),
              static_cast<int>(result.missingImages.size()));
  std::printf("writeArchive median: %.3f s CPU (target < 2 s: %s)\n", seconds[2],
              seconds[2] < 2.0 ? "met" : "missed");
  return 0;
}
