// Time to write the archive of a large export: build/archive/bench/archive_bench
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "archive/offline_archive.h"
#include "archive_fixture.h"
#include "generated_export.h"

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
    result = mirebay::writeArchive(generated.document);
    seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    std::printf("writeArchive run %d: %.3f s\n", run + 1, seconds.back());
  }
  std::sort(seconds.begin(), seconds.end());
  int pages = 0;
  for (const auto& file : std::filesystem::directory_iterator(result.indexPage.parent_path())) {
    pages += file.path().extension() == ".html";
  }
  std::printf("archive: %d pages, %d missing images\n", pages,
              static_cast<int>(result.missingImages.size()));
  std::printf("writeArchive median: %.3f s (target < 2 s: %s)\n", seconds[2],
              seconds[2] < 2.0 ? "met" : "missed");
  return 0;
}
