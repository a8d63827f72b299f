// Grabs archive pages at phone and desktop width, to look at the layout (run under a display,
// e.g. xvfb-run -a): archive_screenshots OUTPUT_FOLDER [EXPORT_DOCUMENT]
// Without a document it uses the tests' sample export.
#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <iostream>

#include "archive/offline_archive.h"
#include "archive_browser.h"
#include "archive_fixture.h"

namespace {

namespace fs = std::filesystem;

// The home page, the first diary page, the albums page and the first album page.
std::vector<std::string> pagesToGrab(const fs::path& archive) {
  std::vector<std::string> diary;
  for (const auto& file : fs::directory_iterator(archive)) {
    const std::string name = file.path().filename().string();
    if (name.ends_with(".html") &&
        (std::isdigit(static_cast<unsigned char>(name[0])) || name.starts_with("undated"))) {
      diary.push_back(name);
    }
  }
  std::sort(diary.begin(), diary.end());
  std::vector<std::string> pages{"index.html"};
  if (!diary.empty()) pages.push_back(diary.size() > 1 ? diary[1] : diary[0]);
  pages.push_back("albums.html");
  if (fs::exists(archive / "album-1.html")) pages.push_back("album-1.html");
  return pages;
}

}  // namespace

int main(int argc, char* argv[]) {
  using namespace mirebay::test;
  QApplication app(argc, argv);
  if (argc != 2 && argc != 3) {
    std::cerr << "usage: archive_screenshots OUTPUT_FOLDER [EXPORT_DOCUMENT]\n";
    return 2;
  }
  const fs::path output = argv[1];
  fs::create_directories(output);
  TempFolder folder;
  fs::path document;
  if (argc == 3) {
    document = argv[2];
  } else {
    ExportFolder exportFolder(folder.path());
    const SampleExport sample = sampleExport();
    for (const std::string& name : sample.images) exportFolder.addImage(name, 480, 360);
    document = exportFolder.writeDocument(sample.document);
  }
  const fs::path archive = mirebay::writeArchive(document).indexPage.parent_path();

  ArchiveBrowser browser;
  int status = 0;
  for (const std::string& page : pagesToGrab(archive)) {
    for (const int width : {390, 1200}) {
      browser.resize({width, 844});
      if (!browser.load(archive / page)) {
        std::cerr << "cannot load " << page << '\n';
        status = 1;
        continue;
      }
      const std::string stem = fs::path(page).stem().string();
      const auto file = output / ("archive_" + stem + "_" + std::to_string(width) + ".png");
      if (!browser.grabWholePage().save(QString::fromStdString(file.string()))) status = 1;
      std::cout << file.string() << '\n';
    }
  }
  std::fflush(nullptr);
  std::_Exit(status);
}
