#include "archive/offline_archive.h"

#include "archive/archive_document.h"
#include "archive/archive_error.h"
#include "archive/archive_pages.h"
#include "archive/archive_plan.h"
#include "archive/image_links.h"
#include "archive/url_path.h"
#include "document/document_names.h"
#include "io/file.h"
#include "io/output_folder.h"

namespace mirebay {

namespace {

namespace fs = std::filesystem;

// "20170305_213005" -> "2017年3月5日 21:30:05"; empty when the name holds no stamp.
std::string describeStamp(const std::string& stamp) {
  if (!isRunStamp(stamp)) return {};
  auto number = [&](std::size_t pos, std::size_t count) {
    return std::to_string(std::stoi(stamp.substr(pos, count)));
  };
  return stamp.substr(0, 4) + "年" + number(4, 2) + "月" + number(6, 2) + "日 " +
         stamp.substr(9, 2) + ":" + stamp.substr(11, 2) + ":" + stamp.substr(13, 2);
}

// Into a folder of the archive's own, so every name is new. Thousands of pages are put on disk
// together once the last is written, rather than one sync each.
void writeFile(const fs::path& path, const std::string& text) {
  File file(path, 0, File::Mode::CreateNew);
  file.write(text);
  file.closeUnsynced();
}

void writePages(const fs::path& folder, const ArchiveContext& context) {
  writeFile(folder / kStyleFile, archiveStyleSheet());
  for (std::size_t i = 0; i < context.plan.diaryPages.size(); ++i) {
    writeFile(folder / context.plan.diaryPages[i].fileName, renderDiaryPage(context, i));
  }
  writeFile(folder / kEntryIndexFile, renderEntryIndexPage(context));
  for (std::size_t i = 0; i < context.plan.indexYears.size(); ++i) {
    writeFile(folder / context.plan.indexYears[i].fileName, renderEntryYearPage(context, i));
  }
  writeFile(folder / kAlbumsFile, renderAlbumsPage(context));
  for (std::size_t i = 0; i < context.plan.albumPages.size(); ++i) {
    writeFile(folder / context.plan.albumPages[i].fileName, renderAlbumPage(context, i));
  }
  for (std::size_t i = 0; i < context.plan.photoPages.size(); ++i) {
    writeFile(folder / context.plan.photoPages[i].fileName, renderPhotoPage(context, i));
  }
  // Last: it lists the images that the other pages found missing.
  writeFile(folder / kHomeFile, renderHomePage(context));
}

}  // namespace

ArchiveResult writeArchive(const fs::path& documentPath) {
  const ArchiveDocument document = readArchiveDocument(documentPath);
  const fs::path folder = resolveFolderLink(documentFolder(documentPath));
  const std::string stem = documentPath.stem().string();
  const std::string stamp = stampOf(stem).value_or(stem);
  const fs::path archiveFolder = folder / (stem + "_archive");
  // Built aside and swapped in, so a rebuild never leaves pages of an older build behind.
  const fs::path buildFolder = folder / (stem + "_archive.tmp");

  const ArchivePlan plan = planArchive(document);
  ImageLinks images(folder / stamp, "../" + encodePathSegment(stamp) + "/");
  const ArchiveContext context{document, plan, images, describeStamp(stamp)};
  try {
    fs::remove_all(buildFolder);
    fs::create_directories(buildFolder);
    writePages(buildFolder, context);
    const FileDescriptor built = openFolder(buildFolder);
    built.syncFileSystem();
    built.sync();
    fs::remove_all(archiveFolder);
    fs::rename(buildFolder, archiveFolder);
    openFolder(folder).sync();
  } catch (const fs::filesystem_error& error) {
    std::error_code ignored;
    fs::remove_all(buildFolder, ignored);
    throw ArchiveError("cannot write the archive " + archiveFolder.string() + ": " +
                       error.code().message());
  } catch (...) {
    std::error_code ignored;
    fs::remove_all(buildFolder, ignored);
    throw;
  }

  ArchiveResult result;
  result.indexPage = archiveFolder / kHomeFile;
  result.entries = static_cast<int>(document.entries.size());
  result.albums = static_cast<int>(document.albums.size());
  for (const ArchiveEntry& entry : document.entries) {
    result.comments += static_cast<int>(entry.comments.size());
  }
  for (const ArchiveAlbum& album : document.albums) {
    result.pictures += static_cast<int>(album.images.size());
  }
  for (const MissingImage& image : images.missing()) result.missingImages.push_back(image.name);
  result.cut = document.cut;
  return result;
}

}  // namespace mirebay
