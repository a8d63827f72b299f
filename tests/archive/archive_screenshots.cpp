// Grabs archive pages at phone and desktop width, to look at the layout (run under a display,
// e.g. xvfb-run -a): archive_screenshots OUTPUT_FOLDER [EXPORT_DOCUMENT]
// Without a document it uses the tests' sample export with a long month added.
#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <iostream>

#include "archive/offline_archive.h"
#include "archive_browser.h"
#include "archive_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTopHeight = 1600;

// The home page, the entry index and its last year, a diary month (the longest, when it is
// split), the albums page, the first album page and a photo page.
std::vector<std::string> pagesToGrab(const fs::path& archive) {
  std::vector<std::string> diary, albums, photos, years;
  for (const auto& file : fs::directory_iterator(archive)) {
    const std::string name = file.path().filename().string();
    if (!name.ends_with(".html")) continue;
    if (std::isdigit(static_cast<unsigned char>(name[0])) || name.starts_with("undated")) {
      diary.push_back(name);
    } else if (name.starts_with("album-")) {
      albums.push_back(name);
    } else if (name.starts_with("photo-")) {
      photos.push_back(name);
    } else if (name.starts_with("entries-") && name != "entries-undated.html") {
      years.push_back(name);
    }
  }
  std::sort(diary.begin(), diary.end());
  std::sort(albums.begin(), albums.end());
  std::sort(photos.begin(), photos.end());
  std::sort(years.begin(), years.end());
  std::vector<std::string> pages{"index.html", "entries.html"};
  if (!years.empty()) pages.push_back(years.back());
  if (!diary.empty()) {
    // A part's file is its month's name with "-2" and so on: a month that has one is long.
    auto split = std::find_if(diary.begin(), diary.end(),
                              [](const std::string& name) { return name.ends_with("-2.html"); });
    pages.push_back(split != diary.end() ? split->substr(0, split->size() - 7) + ".html"
                                         : diary[std::min<std::size_t>(1, diary.size() - 1)]);
  }
  pages.push_back("albums.html");
  if (!albums.empty()) pages.push_back(albums.front());
  if (!photos.empty()) pages.push_back(photos[std::min<std::size_t>(1, photos.size() - 1)]);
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
    SampleExport sample = sampleExport();
    for (const std::string& name : sample.images) exportFolder.addImage(name, 480, 360);
    for (const auto& entry : longMonth(exportFolder)) sample.document["entries"].push_back(entry);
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
      const QImage whole = browser.grabWholePage();
      if (!whole.save(QString::fromStdString(file.string()))) status = 1;
      std::cout << file.string() << '\n';
      // A long page shrinks to nothing in a viewer: its first screens apart, at full size.
      if (whole.height() > 2 * kTopHeight) {
        auto top = file;
        top.replace_extension().concat("_top.png");
        if (!whole.copy(0, 0, whole.width(), kTopHeight).save(QString::fromStdString(top.string())))
          status = 1;
        std::cout << top.string() << '\n';
      }
    }
  }
  std::fflush(nullptr);
  std::_Exit(status);
}
