/*
 * Renders one album page: a slice of an album's pictures, as a plan AlbumPage gives it. The page
 * has a heading, metadata, a pager above and below, and one figure per picture that links to that
 * picture's own photo page. Previous and next follow context.plan.albumPages in order, so they
 * cross from one album's last part into the next album. Picture i's photo page is found at
 * albumFirstPhoto[album] + i, which relies on planAlbums laying out photoPages per album in
 * picture order.
 */
#include "archive/archive_pages.h"
#include "archive/markup_sanitizer.h"
#include "archive/page_frame.h"

namespace mirebay {

namespace {

// Adds a part suffix only when the album spans several pages: part 2 of 3 gives "<title> (2/3)".
// The same text serves as the document title, the heading and the neighbours' link texts.
std::string pageTitle(const DocumentAlbum& album, const AlbumPage& page) {
  std::string title = albumTitleHtml(album);
  if (page.partCount > 1) {
    title += " (" + std::to_string(page.part) + "/" + std::to_string(page.partCount) + ")";
  }
  return title;
}

}  // namespace

std::string renderAlbumPage(const ArchiveContext& context, std::size_t pageIndex) {
  const std::vector<AlbumPage>& pages = context.plan.albumPages;
  const AlbumPage& page = pages[pageIndex];
  const DocumentAlbum& album = context.document.albums[page.album];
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
  out += albumMetaHtml(album);
  // The album description shows only on part 1, so a three-part album shows it once.
  if (page.part == 1 && !album.description.empty()) {
    out += "<div class=\"text description\">" + sanitizeMarkup(album.description) + "</div>\n";
  }
  appendPager(out, previous, up, next);
  // An empty album still has one planned page, with a pictureCount of 0, so this message appears
  // and the pictures div stays empty.
  if (album.pictures.empty()) out += "<p class=\"empty\">写真はありません。</p>\n";
  out += "<div class=\"pictures\">\n";
  const std::size_t firstPhoto = context.plan.albumFirstPhoto[page.album];
  for (std::size_t i = page.firstPicture; i < page.firstPicture + page.pictureCount; ++i) {
    const DocumentPicture& picture = album.pictures[i];
    // The photo-N ids count from 1 across the whole album rather than per part, matching the
    // "#photo-" + (picture + 1) anchor built by pictureHref.
    out += "<figure class=\"picture\" id=\"photo-" + std::to_string(i + 1) + "\">" +
           context.images.html(picture.image, page.fileName,
                               context.plan.photoPages[firstPhoto + i].fileName);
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
