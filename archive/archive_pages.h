#pragma once

#include <cstddef>
#include <string>

#include "archive/archive_plan.h"
#include "archive/image_links.h"
#include "document/document_reader.h"

namespace mirebay {

// What every page renderer reads. Pages are rendered home page last, once the images of all
// other pages have been checked.
struct ArchiveContext {
  const ExportDocument& document;
  const ArchivePlan& plan;
  ImageLinks& images;
  std::string exportedAt;  // "2017年3月5日 21:30:05" from the document's name, or empty
};

std::string renderDiaryPage(const ArchiveContext& context, std::size_t pageIndex);
std::string renderEntryIndexPage(const ArchiveContext& context);
std::string renderEntryYearPage(const ArchiveContext& context, std::size_t yearIndex);
std::string renderAlbumsPage(const ArchiveContext& context);
std::string renderAlbumPage(const ArchiveContext& context, std::size_t pageIndex);
std::string renderPhotoPage(const ArchiveContext& context, std::size_t pageIndex);
std::string renderHomePage(const ArchiveContext& context);

// The style sheet every page links to.
const std::string& archiveStyleSheet();

}  // namespace mirebay
