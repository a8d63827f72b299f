/*
 * Renders one album picture's page: the image, large, through the shared ImageLinks; its sanitized
 * description; its position in the album; the album date; and a link to the original file. The
 * previous and next links use the neighbouring entries of the plan's photoPages list.
 */
#include "archive/archive_pages.h"
#include "archive/markup_sanitizer.h"
#include "archive/page_frame.h"

namespace mirebay {

// One album picture large, with the way back to its album and on to its neighbours.
std::string renderPhotoPage(const ArchiveContext& context, std::size_t pageIndex) {
  const std::vector<PhotoPage>& pages = context.plan.photoPages;
  const PhotoPage& photo = pages[pageIndex];
  const DocumentAlbum& album = context.document.albums[photo.album];
  const DocumentPicture& picture = album.pictures[photo.picture];
  const std::string title = albumTitleHtml(album);
  const std::string position =
      std::to_string(photo.picture + 1) + " / " + std::to_string(album.pictures.size());
  const PageLink back{context.plan.pictureHref(photo.album, photo.picture), "アルバムへ戻る"};
  std::optional<PageLink> previous, next;
  // This takes an album's pictures to be consecutive and in order in photoPages; the picture index
  // checks keep the links inside the album, so the first picture has no previous link and the last
  // has no next.
  if (photo.picture > 0) previous = PageLink{pages[pageIndex - 1].fileName, "前の写真"};
  if (photo.picture + 1 < album.pictures.size()) {
    next = PageLink{pages[pageIndex + 1].fileName, "次の写真"};
  }

  std::string out;
  beginPage(out, title + " 写真 " + position);
  out += "<h1 class=\"photo-title\"><a href=\"" + back.href + "\">" + title + "</a></h1>\n";
  appendPager(out, previous, back, next);
  // Passing this page's file name records it as where the image is shown in case its file is
  // missing.
  out += "<figure class=\"photo-view\">" + context.images.html(picture.image, photo.fileName);
  out += "<figcaption>";
  if (!picture.description.empty()) {
    out += "<div class=\"text\">" + sanitizeMarkup(picture.description) + "</div>";
  }
  out +=
      "<p class=\"meta\"><span class=\"count\">写真 " + position + "</span>" + dateHtml(album.date);
  // fileHref is empty for a missing image, so such a page has no link to the original.
  if (const std::string file = context.images.fileHref(picture.image); !file.empty()) {
    out += "<a href=\"" + file + "\">元の画像</a>";
  }
  out += "</p></figcaption></figure>\n";
  endPage(out);
  return out;
}

}  // namespace mirebay
