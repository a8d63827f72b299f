/*
 * Renders the albums list and the album pages from ArchiveAlbum records, which carry raw texts and
 * a createdAt string rather than parsed dates. The list walks albums in document order inside a
 * single "albums" div. The album pages follow the plan's albumPages, whose previous and next links
 * cross from one album to the next. Metadata parses createdAt on each call, and each picture
 * figure shows its image linked from the album page with an optional caption.
 */
#include "archive/archive_pages.h"
#include "archive/html_text.h"
#include "archive/local_date.h"
#include "archive/markup_sanitizer.h"
#include "archive/page_frame.h"

namespace mirebay {

namespace {

// The subject goes through plainTextHtml; an empty subject gives the placeholder title.
std::string albumTitle(const ArchiveAlbum& album) {
  return album.subject.empty() ? std::string("(無題のアルバム)") : plainTextHtml(album.subject);
}

std::string pageTitle(const ArchiveAlbum& album, const AlbumPage& page) {
  std::string title = albumTitle(album);
  if (page.partCount > 1) {
    title += " (" + std::to_string(page.part) + "/" + std::to_string(page.partCount) + ")";
  }
  return title;
}

// Writes a time element only when createdAt parses, so an empty or unreadable date leaves just the
// count and the visibility badge. The count is every picture of the album, not only those on the
// current part.
void appendAlbumMeta(std::string& out, const ArchiveAlbum& album) {
  out += "<p class=\"meta\">";
  if (auto date = parseLocalDate(album.createdAt)) {
    out += "<time datetime=\"" + formatMachineDateTime(*date) + "\">" +
           formatJapaneseDateTime(*date) + "</time>";
  }
  out += "<span class=\"count\">写真 " + std::to_string(album.images.size()) + "枚</span>";
  out += visibilityBadge(album.flag);
  out += "</p>\n";
}

}  // namespace

// Lists albums by document index i. plan.albumFirstPage is indexed the same way, so each card
// still links to its album's first part.
std::string renderAlbumsPage(const ArchiveContext& context) {
  std::string out;
  beginPage(out, "アルバム");
  out += "<h1>アルバム</h1>\n";
  if (context.document.albums.empty()) out += "<p class=\"empty\">アルバムはありません。</p>\n";
  out += "<div class=\"albums\">\n";
  for (std::size_t i = 0; i < context.document.albums.size(); ++i) {
    const ArchiveAlbum& album = context.document.albums[i];
    const std::string& file = context.plan.albumPages[context.plan.albumFirstPage[i]].fileName;
    out += "<section class=\"album-card\">\n<a class=\"cover\" href=\"" + file + "\">";
    out += album.cover.empty() ? std::string("<span class=\"no-cover\">表紙なし</span>")
                               : context.images.html(album.cover, kAlbumsFile, false);
    out += "</a>\n<h2><a href=\"" + file + "\">" + albumTitle(album) + "</a></h2>\n";
    appendAlbumMeta(out, album);
    if (!album.description.empty()) {
      out += "<div class=\"text\">" + sanitizeMarkup(album.description) + "</div>\n";
    }
    out += "</section>\n";
  }
  out += "</div>\n";
  endPage(out);
  return out;
}

// pageIndex must be below plan.albumPages.size(); it is used without a check.
std::string renderAlbumPage(const ArchiveContext& context, std::size_t pageIndex) {
  const std::vector<AlbumPage>& pages = context.plan.albumPages;
  const AlbumPage& page = pages[pageIndex];
  const ArchiveAlbum& album = context.document.albums[page.album];
  // Parts go by as pages of their own, then on to the next album.
  auto link = [&](const AlbumPage& other) {
    return PageLink{other.fileName, pageTitle(context.document.albums[other.album], other)};
  };
  std::optional<PageLink> previous, next;
  if (pageIndex > 0) previous = link(pages[pageIndex - 1]);
  if (pageIndex + 1 < pages.size()) next = link(pages[pageIndex + 1]);
  const PageLink up{kAlbumsFile, "アルバム一覧"};

  std::string out;
  beginPage(out, pageTitle(album, page));
  out += "<h1>" + pageTitle(album, page) + "</h1>\n";
  appendAlbumMeta(out, album);
  if (page.part == 1 && !album.description.empty()) {
    out += "<div class=\"text description\">" + sanitizeMarkup(album.description) + "</div>\n";
  }
  appendPager(out, previous, up, next);
  if (album.images.empty()) out += "<p class=\"empty\">写真はありません。</p>\n";
  out += "<div class=\"pictures\">\n";
  // Takes the range the plan cut for this part. With 60 pictures per page, part 2 of a 130-picture
  // album covers indexes 60 to 119, and part 3 covers 120 to 129.
  for (std::size_t i = page.firstPicture; i < page.firstPicture + page.pictureCount; ++i) {
    const ArchivePicture& picture = album.images[i];
    out += "<figure class=\"picture\">" + context.images.html(picture.filename, page.fileName);
    if (!picture.description.empty()) {
      out += "<figcaption>" + sanitizeMarkup(picture.description) + "</figcaption>";
    }
    out += "</figure>\n";
  }
  out += "</div>\n";
  appendPager(out, previous, up, next);
  endPage(out);
  return out;
}

}  // namespace mirebay
