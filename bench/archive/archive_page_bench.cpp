// Time for the browser engine to open the largest page of a large export's archive; needs a
// display: QTWEBENGINE_DISABLE_SANDBOX=1 xvfb-run -a build/archive/bench/archive_page_bench
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "archive/offline_archive.h"
#include "archive_browser.h"
#include "archive_fixture.h"
#include "generated_export.h"

int main(int argc, char* argv[]) {
  namespace fs = std::filesystem;
  QApplication app(argc, argv);
  mirebay::test::TempFolder folder;
  const auto generated = mirebay::bench::generateExport(folder.path());
  const fs::path index = mirebay::writeArchive(generated.document).indexPage;

  fs::path largest;
  for (const auto& file : fs::directory_iterator(index.parent_path())) {
    if (file.path().extension() == ".html" &&
        (largest.empty() || file.file_size() > fs::file_size(largest))) {
      largest = file.path();
    }
  }
  std::printf("largest page: %s, %.0f KB\n", largest.filename().c_str(),
              fs::file_size(largest) / 1024.0);

  mirebay::test::ArchiveBrowser browser;
  browser.load(index);  // the engine's own start-up is not the page's time
  // For scale: what the engine takes for a small page (the home page) on this machine.
  QElapsedTimer small;
  small.start();
  browser.load(index);
  std::printf("home page (%.0f KB) load: %.3f s\n", fs::file_size(index) / 1024.0,
              small.nsecsElapsed() / 1e9);
  std::vector<double> seconds;
  int status = 0;
  for (int run = 0; run < 5; ++run) {
    QElapsedTimer timer;
    timer.start();
    if (!browser.load(largest)) status = 1;
    seconds.push_back(timer.nsecsElapsed() / 1e9);
    std::printf("load run %d: %.3f s\n", run + 1, seconds.back());
  }
  QElapsedTimer images;
  images.start();
  browser.loadAllImages();
  std::printf("then every image of the page, lazy loading forced off: %.3f s\n",
              images.nsecsElapsed() / 1e9);
  std::sort(seconds.begin(), seconds.end());
  std::printf("loadFinished median: %.3f s (target < 1 s: %s)\n", seconds[2],
              seconds[2] < 1.0 ? "met" : "missed");
  std::fflush(nullptr);
  std::_Exit(status);
}
