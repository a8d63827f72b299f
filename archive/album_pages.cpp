#include "archive/archive_pages.h"
#include "archive/html_text.h"
#include "archive/local_date.h"
#include "archive/markup_sanitizer.h"
#include "archive/page_frame.h"

namespace mirebay {

namespace {

std::string albumTitle(const ArchiveAlbum& album) {
  return album.subject.empty() ? std::string("(無題のアルバム)") : plainTextHtml(album.subject);
}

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

std::string renderAlbumsPage(const ArchiveContext& context) {
  std::string out;
  beginPage(out, "アルバム");
  out += "<h1>アルバム</h1>\n";
  if (context.document.albums.empty()) out += "<p class=\"empty\">アルバムはありません。</p>\n";
  out += "<div class=\"albums\">\n";
  for (std::size_t i = 0; i < context.document.albums.size(); ++i) {
    const ArchiveAlbum& album = context.document.albums[i];
    const std::string& file = context.plan.albumFiles[i];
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

std::string renderAlbumPage(const ArchiveContext& context, std::size_t albumIndex) {
  const ArchiveAlbum& album = context.document.albums[albumIndex];
  const std::vector<ArchiveAlbum>& albums = context.document.albums;
  const std::vector<std::string>& files = context.plan.albumFiles;
  const std::string& file = files[albumIndex];
  std::optional<PageLink> previous, next;
  if (albumIndex > 0)
    previous = PageLink{files[albumIndex - 1], albumTitle(albums[albumIndex - 1])};
  if (albumIndex + 1 < albums.size()) {
    next = PageLink{files[albumIndex + 1], albumTitle(albums[albumIndex + 1])};
  }
  const PageLink up{kAlbumsFile, "アルバム一覧"};

  std::string out;
  beginPage(out, albumTitle(album));
  out += "<h1>" + albumTitle(album) + "</h1>\n";
  appendAlbumMeta(out, album);
  if (!album.description.empty()) {
    out += "<div class=\"text description\">" + sanitizeMarkup(album.description) + "</div>\n";
  }
  appendPager(out, previous, up, next);
  if (album.images.empty()) out += "<p class=\"empty\">写真はありません。</p>\n";
  out += "<div class=\"pictures\">\n";
  for (const ArchivePicture& picture : album.images) {
    out += "<figure class=\"picture\">" + context.images.html(picture.filename, file);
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
