// Writes the sample export's archive and grabs its pages at phone and desktop width, to look at
// the layout: archive_screenshots OUTPUT_FOLDER (run under a display, e.g. xvfb-run -a).
#include <QApplication>
#include <cstdio>
#include <iostream>

#include "archive/offline_archive.h"
#include "archive_browser.h"
#include "archive_fixture.h"

int main(int argc, char* argv[]) {
  using namespace mirebay::test;
  QApplication app(argc, argv);
  if (argc != 2) {
    std::cerr << "usage: archive_screenshots OUTPUT_FOLDER\n";
    return 2;
  }
  const std::filesystem::path output = argv[1];
  std::filesystem::create_directories(output);
  TempFolder folder;
  ExportFolder exportFolder(folder.path());
  const SampleExport sample = sampleExport();
  for (const std::string& name : sample.images) exportFolder.addImage(name, 480, 360);
  const auto result = mirebay::writeArchive(exportFolder.writeDocument(sample.document));

  ArchiveBrowser browser;
  int status = 0;
  for (const char* page : {"index.html", "2012-05.html", "albums.html", "album-2.html"}) {
    for (const int width : {390, 1200}) {
      browser.resize({width, 844});
      if (!browser.load(result.indexPage.parent_path() / page)) {
        std::cerr << "cannot load " << page << '\n';
        status = 1;
        continue;
      }
      const std::string stem = std::filesystem::path(page).stem().string();
      const auto file = output / ("archive_" + stem + "_" + std::to_string(width) + ".png");
      if (!browser.grabWholePage().save(QString::fromStdString(file.string()))) status = 1;
      std::cout << file.string() << '\n';
    }
  }
  std::fflush(nullptr);
  std::_Exit(status);
}
