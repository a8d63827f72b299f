/*
 * Renders the album pages of the demo SNS: the paged album list, one album with its paged
 * pictures, and a single picture's page. Each builds HTML strings whose link ampersands are
 * written as &amp; and hands them to frame with the SNS link bar. Paging follows one pattern: page
 * N starts at item (N - 1) × per-page, a start past the end prints a notice instead of items, and
 * pager adds the previous and next links.
 */
#include "demo_pages.h"

namespace mirebay::demo {

namespace {

std::string albumLink(const DemoAlbum& album) {
  return "./?m=pc&amp;a=page_fh_album&amp;target_c_album_id=" + std::to_string(album.id);
}

std::string pictureShowLink(const DemoPicture& picture) {
  return "./?m=pc&amp;a=page_fh_album_image_show&amp;target_c_album_image_id=" +
         std::to_string(picture.id);
}

// The result is a reference, so the placeholder name lives in a function-local static rather than
// in a temporary that would dangle.
const std::string& coverOrNoImage(const DemoAlbum& album) {
  static const std::string noImage = kNoImageFileName;
  return album.cover.empty() ? noImage : album.cover;
}

// The album's rows in the exact line layout the exporter reads; an album without a cover shows
// the placeholder without a link, which the cover pattern does not take.
std::string albumTable(const DemoAlbum& album) {
  // rowspan 5 covers the five rows that follow: title, description, visibility, creation time and
  // picture count.
  std::string table = "<table class=\"album\">\n<tr>\n<td class=\"photo\" rowspan=\"5\">\n";
  if (album.cover.empty())
    table += "<img src=\"" + imageSource(kNoImageFileName, 180, 135) + "\" alt=\"\" />\n";
  else
    table += "<a href=\"" + imageSource(album.cover) + "\" target=\"_blank\"><img src=\"" +
             imageSource(album.cover, 180, 135) + "\" alt=\"\" /></a>\n";
  const DemoTime& created = album.created;
  // Minutes are zero-padded but hours are not, so album 2's time {2012, 5, 20, 9, 5} prints as
  // 2012年5月20日 9:05.
  return table + "</td>\n<th>タイトル</th>\n<td>" + album.title +
         "</td>\n</tr>\n<tr>\n<th>説明文</th>\n<td>" + album.description +
         "</td>\n</tr>\n<tr>\n<th>公開範囲</th>\n<td>\n" + album.visibility +
         "\n</td>\n</tr>\n<tr>\n<th>作成日時</th>\n<td>" + std::to_string(created.year) + "年" +
         std::to_string(created.month) + "月" + std::to_string(created.day) + "日 " +
         std::to_string(created.hour) + ":" + twoDigits(created.minute) +
         "</td>\n</tr>\n<tr>\n<th>写真 / Pictures</th>\n<td>" +
         std::to_string(album.pictures.size()) + "枚</td>\n</tr>\n</table>\n";
}

}  // namespace

std::string albumListPage(const DemoMember& member, int page) {
  std::string content = "<h2>" + member.nickname + "さんのアルバム / Albums</h2>\n";
  const auto& albums = member.albums;
  const std::size_t first = std::size_t(page - 1) * kAlbumsPerListPage;
  // Albums are listed in stored order; a page past the end shows only the notice, and the pager is
  // still appended.
  if (first >= albums.size()) {
    content += "<p>このページにアルバムはありません。No albums on this page.</p>\n";
  } else {
    content += "<ul class=\"albums\">\n";
    for (std::size_t i = first; i < albums.size() && i < first + kAlbumsPerListPage; ++i) {
      const DemoAlbum& album = albums[i];
      // Albums without a cover show the placeholder thumbnail here, still linked to the album.
      content += "<li>\n<a href=\"" + albumLink(album) + "\"><img src=\"" +
                 imageSource(coverOrNoImage(album), 120, 90) +
                 "\" alt=\"詳細を見る\" /></a>\n<p><a href=\"" + albumLink(album) + "\">" +
                 album.title + "</a>（" + std::to_string(album.pictures.size()) +
                 "枚）</p>\n</li>\n";
    }
    content += "</ul>\n";
  }
  content +=
      pager("./?m=pc&amp;a=page_fh_album_list", page, pageCount(albums.size(), kAlbumsPerListPage));
  return frame("アルバム / Albums", snsNav(), content);
}

std::string albumPage(const DemoMember& member, const DemoAlbum& album, int page) {
  std::string content =
      "<h2>" + member.nickname + "さんのアルバム / Album</h2>\n" + albumTable(album);
  const auto& pictures = album.pictures;
  const std::size_t first = std::size_t(page - 1) * kPicturesPerPage;
  content += "<div class=\"pictures\">\n";
  // The pictures div is always written, so a page past the end puts its notice inside it.
  if (first >= pictures.size())
    content += "<p>このページに写真はありません。No pictures on this page.</p>\n";
  for (std::size_t i = first; i < pictures.size() && i < first + kPicturesPerPage; ++i) {
    const DemoPicture& picture = pictures[i];
    // Each thumbnail links to the picture's show page, and the caption follows in its own
    // paragraph.
    content += "<p class=\"photo\"><a href=\"" + pictureShowLink(picture) + "\"><img src=\"" +
               imageSource(picture.fileName, 120, 90) +
               "\" alt=\"\" /></a><br /><a "
               "href=\"./?m=pc&amp;a=page_h_album_image_edit&amp;target_c_album_image_id=" +
               std::to_string(picture.id) + "\">写真を編集</a></p>\n<p class=\"text\">" +
               picture.caption + "</p>\n";
  }
  content +=
      "</div>\n" + pager(albumLink(album), page, pageCount(pictures.size(), kPicturesPerPage));
  return frame(album.title, snsNav(), content);
}

std::string pictureShowPage(const DemoAlbum& album, const DemoPicture& picture) {
  // The image is shown at 256×192, four times each side of the 64×48 demo PNGs.
  const std::string content =
      "<h2>" + album.title + "</h2>\n<p><img src=\"" + imageSource(picture.fileName) +
      "\" alt=\"\" width=\"256\" height=\"192\" /></p>\n<p>" + picture.caption +
      "</p>\n<p><a href=\"" + albumLink(album) + "\">アルバムへ戻る / Back to the album</a></p>\n";
  return frame(album.title, snsNav(), content);
}

}  // namespace mirebay::demo
