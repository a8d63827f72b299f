/*
 * Renders the albums list page in plan.albumOrder. Albums are grouped under year headings and
 * month lines, and each group of cards sits in its own "albums" div. Each card links its cover and
 * title to the album's first planned page.
 */
#include "archive/archive_pages.h"
#include "archive/local_date.h"
#include "archive/markup_sanitizer.h"
#include "archive/page_frame.h"

namespace mirebay {

namespace {

// Finds the link target through albumFirstPage, which is indexed by document position, so the
// order cards are drawn in does not matter. An album with no cover gets a placeholder span in
// place of an image.
void appendAlbumCard(std::string& out, const ArchiveContext& context, std::size_t index) {
  const DocumentAlbum& album = context.document.albums[index];
  const std::string& file = context.plan.albumPages[context.plan.albumFirstPage[index]].fileName;
  out += "<section class=\"album-card\">\n<a class=\"cover\" href=\"" + file + "\">";
  out += album.cover.empty() ? std::string("<span class=\"no-cover\">表紙なし</span>")
                             : context.images.html(album.cover, kAlbumsFile);
  out += "</a>\n<h3><a href=\"" + file + "\">" + albumTitleHtml(album) + "</a></h3>\n";
  out += albumMetaHtml(album);
  if (!album.description.empty()) {
    out += "<div class=\"text\">" + sanitizeMarkup(album.description) + "</div>\n";
  }
  out += "</section>\n";
}

}  // namespace

// Every album under its year and month, in the archive's one order.
std::string renderAlbumsPage(const ArchiveContext& context) {
  std::string out;
  beginPage(out, "アルバム");
  out += "<h1>アルバム</h1>\n";
  if (context.document.albums.empty()) out += "<p class=\"empty\">アルバムはありません。</p>\n";
  // The value -1 means no group is open yet. No year or month, and not the undated 0, equals -1,
  // so the first album always opens a group.
  int shownYear = -1, shownMonth = -1;
  for (std::size_t index : context.plan.albumOrder) {
    const auto date = context.document.albums[index].date.local;
    // Undated albums take year 0 and month 0. albumOrder puts them last, so they form one final
    // group under the undated heading, with no month line.
    const int year = date ? date->year : 0, month = date ? date->month : 0;
    if (year != shownYear || month != shownMonth) {
      // Closes the previous group's div before a new one opens; the last group is closed after the
      // loop.
      if (shownYear != -1) out += "</div>\n";
      // Only a change of year writes a year heading; a new month in the same year adds just its
      // month line.
      if (year != shownYear) {
        out += year == 0 ? std::string("<h2>日付のないアルバム</h2>\n")
                         : "<h2>" + std::to_string(year) + "年</h2>\n";
      }
      if (year != 0) out += "<p class=\"month-heading\">" + std::to_string(month) + "月</p>\n";
      out += "<div class=\"albums\">\n";
      shownYear = year;
      shownMonth = month;
    }
    appendAlbumCard(out, context, index);
  }
  if (shownYear != -1) out += "</div>\n";
  endPage(out);
  return out;
}

}  // namespace mirebay
