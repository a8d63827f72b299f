/*
 * Builds the offline archive of one export document: it reads and parses the document, plans its
 * pages, writes them into a staged folder, and then tallies what the document held. One ImageLinks
 * object is shared through the context with every page renderer and records missing images as
 * pages are rendered, so the home page, which lists them, is written last. Errors from reading or
 * writing are rethrown as ArchiveError, so callers of writeArchive deal with that one type.
 */
#include "archive/offline_archive.h"

#include "archive/archive_error.h"
#include "archive/archive_pages.h"
#include "archive/archive_plan.h"
#include "archive/image_links.h"
#include "archive/url_path.h"
#include "document/document_names.h"
#include "document/document_reader.h"
#include "io/output_folder.h"
#include "io/staged_folder.h"
#include "model/export_error.h"

namespace mirebay {

namespace {

namespace fs = std::filesystem;

// "20170305_213005" -> "2017年3月5日 21:30:05"; empty when the name holds no stamp.
std::string describeStamp(const std::string& stamp) {
  if (!isRunStamp(stamp)) return {};
  // Going through an int drops leading zeros from month and day: for "20170305_213005", "03"
  // becomes "3" and "05" becomes "5", while hours, minutes and seconds keep their two digits.
  auto number = [&](std::size_t pos, std::size_t count) {
    return std::to_string(std::stoi(stamp.substr(pos, count)));
  };
  return stamp.substr(0, 4) + "年" + number(4, 2) + "月" + number(6, 2) + "日 " +
         stamp.substr(9, 2) + ":" + stamp.substr(11, 2) + ":" + stamp.substr(13, 2);
}

void writePages(const StagedFolder& folder, const ArchiveContext& context) {
  folder.writeFile(kStyleFile, archiveStyleSheet());
  for (std::size_t i = 0; i < context.plan.diaryPages.size(); ++i) {
    folder.writeFile(context.plan.diaryPages[i].fileName, renderDiaryPage(context, i));
  }
  folder.writeFile(kEntryIndexFile, renderEntryIndexPage(context));
  for (std::size_t i = 0; i < context.plan.indexYears.size(); ++i) {
    folder.writeFile(context.plan.indexYears[i].fileName, renderEntryYearPage(context, i));
  }
  folder.writeFile(kAlbumsFile, renderAlbumsPage(context));
  for (std::size_t i = 0; i < context.plan.albumPages.size(); ++i) {
    folder.writeFile(context.plan.albumPages[i].fileName, renderAlbumPage(context, i));
  }
  for (std::size_t i = 0; i < context.plan.photoPages.size(); ++i) {
    folder.writeFile(context.plan.photoPages[i].fileName, renderPhotoPage(context, i));
  }
  // Last: it lists the images that the other pages found missing.
  folder.writeFile(kHomeFile, renderHomePage(context));
}

ExportDocument readDocument(const fs::path& path) {
  try {
    return readExportDocument(path);
  } catch (const ExportError& error) {
    // Keeps the reader's message and changes only the exception type.
    throw ArchiveError(error.what());
  }
}

}  // namespace

ArchiveResult writeArchive(const fs::path& documentPath) {
  const ExportDocument document = readDocument(documentPath);
  const fs::path folder = resolveFolderLink(documentFolder(documentPath));
  const std::string stem = documentPath.stem().string();
  // When the stem holds no stamp, the whole stem is used, so the image folder is then named after
  // the document itself.
  const std::string stamp = stampOf(stem).value_or(stem);
  const fs::path archiveFolder = archiveFolderOf(folder / documentPath.filename());

  const ArchivePlan plan = planArchive(document);
  // The image folder sits beside the archive folder, so pages reach it through "../" and the stamp
  // encoded as a single path segment.
  ImageLinks images(folder / stamp, "../" + encodePathSegment(stamp) + "/");
  const ArchiveContext context{document, plan, images, describeStamp(stamp)};
  // Built aside and swapped in, so a rebuild never leaves pages of an older build behind.
  try {
    StagedFolder pages(archiveFolder);
    writePages(pages, context);
    pages.commit();
  } catch (const ExportError& error) {
    throw ArchiveError("cannot write the archive " + archiveFolder.string() + ": " + error.what());
  }

  ArchiveResult result;
  result.indexPage = archiveFolder / kHomeFile;
  result.entries = static_cast<int>(document.entries.size());
  result.albums = static_cast<int>(document.albums.size());
  for (const DocumentEntry& entry : document.entries) {
    result.comments += static_cast<int>(entry.comments.size());
  }
  for (const DocumentAlbum& album : document.albums) {
    result.pictures += static_cast<int>(album.pictures.size());
  }
  // images.missing() is filled while pages render, so it is read only after writePages has run.
  for (const MissingImage& image : images.missing()) result.missingImages.push_back(image.name);
  result.cut = document.cut;
  return result;
}

}  // namespace mirebay
