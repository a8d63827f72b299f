#include "archive/archive_pages.h"
#include "archive/html_text.h"
#include "archive/markup_sanitizer.h"
#include "archive/page_frame.h"

namespace mirebay {

namespace {

struct PhotoView {
  const std::string* image = nullptr;
  std::string title;    // HTML: the album's or the entry's
  std::string caption;  // HTML, may be empty
  std::string when;     // HTML: the date shown under the photo
  PageLink back;
};

PhotoView albumPhoto(const ArchiveContext& context, const PhotoPage& photo) {
  const ArchiveAlbum& album = context.document.albums[photo.album];
  const ArchivePicture& picture = album.images[photo.image];
  const std::string title = albumTitleHtml(album);
  std::string caption =
      picture.description.empty() ? std::string() : sanitizeMarkup(picture.description);
  return {&picture.filename, title, std::move(caption), dateHtml(album.createdAt),
          {context.plan.pictureHref(photo.album, photo.image), "アルバム「" + title + "」へ"}};
}

PhotoView diaryPhoto(const ArchiveContext& context, const PhotoPage& photo) {
  const ArchiveEntry& entry = context.document.entries[photo.entry];
  const std::string title = entryTitleHtml(entry);
  PhotoView view{&entry.images[photo.image], title, {}, dateHtml(entry.createdAt),
                 {context.plan.entryHref(photo.entry), "日記「" + title + "」へ"}};
  if (photo.comment != PhotoPage::kNone) {
    const ArchiveComment& comment = entry.comments[photo.comment];
    view.image = &comment.images[photo.image];
    view.caption = (comment.name.empty() ? std::string("(名前なし)") : plainTextHtml(comment.name)) +
                   " さんのコメントの写真";
    view.when = dateHtml(comment.createdAt);
  }
  return view;
}

}  // namespace

// One photo large, with the way back to where it is shown and on to its neighbours.
std::string renderPhotoPage(const ArchiveContext& context, std::size_t pageIndex) {
  const std::vector<PhotoPage>& pages = context.plan.photoPages;
  const PhotoPage& photo = pages[pageIndex];
  const PhotoView view = photo.album != PhotoPage::kNone ? albumPhoto(context, photo)
                                                         : diaryPhoto(context, photo);
  const std::string position =
      std::to_string(photo.number + 1) + " / " + std::to_string(photo.count);
  std::optional<PageLink> previous, next;
  if (photo.number > 0) previous = PageLink{pages[pageIndex - 1].fileName, "前の写真"};
  if (photo.number + 1 < photo.count) next = PageLink{pages[pageIndex + 1].fileName, "次の写真"};

  std::string out;
  beginPage(out, view.title + " 写真 " + position);
  out += "<h1 class=\"photo-title\"><a href=\"" + view.back.href + "\">" + view.title +
         "</a></h1>\n";
  appendPager(out, previous, view.back, next);
  out += "<figure class=\"photo-view\">" + context.images.html(*view.image, photo.fileName);
  out += "<figcaption>";
  if (!view.caption.empty()) out += "<div class=\"text\">" + view.caption + "</div>";
  out += "<p class=\"meta\"><span class=\"count\">写真 " + position + "</span>" + view.when;
  if (const std::string file = context.images.fileHref(*view.image); !file.empty()) {
    out += "<a href=\"" + file + "\">元の画像</a>";
  }
  out += "</p></figcaption></figure>\n";
  endPage(out);
  return out;
}

}  // namespace mirebay
