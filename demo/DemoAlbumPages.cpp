/*
 * Builds the demo site's album pages as HTML strings: the paged album list, one album with its
 * details table and paged pictures, and a single picture's page. Each page wraps its content with
 * Frame and SnsNav. Paging takes 1-based page numbers, and PageCount and Pager use the per-page
 * constants from DemoContent.h. Links join ids to query strings written with &amp;, as they sit
 * inside HTML attributes.
 */
#include "DemoPages.h"

namespace mirebay::demo {

namespace {

std::string AlbumLink(const TDemoAlbum& AAlbum) {
  return "./?m=pc&amp;a=page_fh_album&amp;target_c_album_id=" + std::to_string(AAlbum.Id);
}

std::string PictureShowLink(const TDemoPicture& APicture) {
  return "./?m=pc&amp;a=page_fh_album_image_show&amp;target_c_album_image_id=" +
         std::to_string(APicture.Id);
}

const std::string& CoverOrNoImage(const TDemoAlbum& AAlbum) {
  // Static, so the returned reference stays valid after the call; a local string would leave the
  // caller with a dangling reference.
  static const std::string noImage = kNoImageFileName;
  return AAlbum.Cover.empty() ? noImage : AAlbum.Cover;
}

// The album's rows in the exact line layout the exporter reads; an album without a cover shows
// the placeholder without a link, which the cover pattern does not take.
std::string AlbumTable(const TDemoAlbum& AAlbum) {
  std::string table = "<table class=\"album\">\n<tr>\n<td class=\"photo\" rowspan=\"5\">\n";
  if (AAlbum.Cover.empty())
    table += "<img src=\"" + ImageSource(kNoImageFileName, 180, 135) + "\" alt=\"\" />\n";
  else
    table += "<a href=\"" + ImageSource(AAlbum.Cover) + "\" target=\"_blank\"><img src=\"" +
             ImageSource(AAlbum.Cover, 180, 135) + "\" alt=\"\" /></a>\n";
  // Only the minute is padded, so 9 h 5 min prints as "9:05".
  const TDemoTime& created = AAlbum.Created;
  return table + "</td>\n<th>タイトル</th>\n<td>" + AAlbum.Title +
         "</td>\n</tr>\n<tr>\n<th>説明文</th>\n<td>" + AAlbum.Description +
         "</td>\n</tr>\n<tr>\n<th>公開範囲</th>\n<td>\n" + AAlbum.Visibility +
         "\n</td>\n</tr>\n<tr>\n<th>作成日時</th>\n<td>" + std::to_string(created.Year) + "年" +
         std::to_string(created.Month) + "月" + std::to_string(created.Day) + "日 " +
         std::to_string(created.Hour) + ":" + TwoDigits(created.Minute) +
         "</td>\n</tr>\n<tr>\n<th>写真 / Pictures</th>\n<td>" +
         std::to_string(AAlbum.Pictures.size()) + "枚</td>\n</tr>\n</table>\n";
}

}  // namespace

std::string AlbumListPage(const TDemoMember& AMember, int APage) {
  std::string content = "<h2>" + AMember.Nickname + "さんのアルバム / Albums</h2>\n";
  const auto& albums = AMember.Albums;
  // Pages count from 1: with two albums per page, page 2 starts at index 2. Any page past the last
  // album shows the note below instead of a list.
  const std::size_t first = std::size_t(APage - 1) * kAlbumsPerListPage;
  if (first >= albums.size()) {
    content += "<p>このページにアルバムはありません。No albums on this page.</p>\n";
  } else {
    content += "<ul class=\"albums\">\n";
    // Both bounds are needed: with 5 albums, page 3 starts at index 4 and stops at the end of the
    // list, one item short of a full page.
    for (std::size_t i = first; i < albums.size() && i < first + kAlbumsPerListPage; ++i) {
      const TDemoAlbum& album = albums[i];
      // The cover and the title both link to the same album page; an album without a cover shows
      // the placeholder here, with a link.
      content += "<li>\n<a href=\"" + AlbumLink(album) + "\"><img src=\"" +
                 ImageSource(CoverOrNoImage(album), 120, 90) +
                 "\" alt=\"詳細を見る\" /></a>\n<p><a href=\"" + AlbumLink(album) + "\">" +
                 album.Title + "</a>（" + std::to_string(album.Pictures.size()) +
                 "枚）</p>\n</li>\n";
    }
    content += "</ul>\n";
  }
  content += Pager("./?m=pc&amp;a=page_fh_album_list", APage,
                   PageCount(albums.size(), kAlbumsPerListPage));
  return Frame("アルバム / Albums", SnsNav(), content);
}

std::string AlbumPage(const TDemoMember& AMember, const TDemoAlbum& AAlbum, int APage) {
  std::string content =
      "<h2>" + AMember.Nickname + "さんのアルバム / Album</h2>\n" + AlbumTable(AAlbum);
  const auto& pictures = AAlbum.Pictures;
  // Same paging as the list: with three pictures per page, page 2 covers indices 3 to 5.
  const std::size_t first = std::size_t(APage - 1) * kPicturesPerPage;
  content += "<div class=\"pictures\">\n";
  // Unlike the album list, the pictures div is still opened and closed when the page is empty.
  if (first >= pictures.size())
    content += "<p>このページに写真はありません。No pictures on this page.</p>\n";
  for (std::size_t i = first; i < pictures.size() && i < first + kPicturesPerPage; ++i) {
    const TDemoPicture& picture = pictures[i];
    // Each picture links to its show page and to its edit page, both by the picture's id.
    content += "<p class=\"photo\"><a href=\"" + PictureShowLink(picture) + "\"><img src=\"" +
               ImageSource(picture.FileName, 120, 90) +
               "\" alt=\"\" /></a><br /><a "
               "href=\"./?m=pc&amp;a=page_h_album_image_edit&amp;target_c_album_image_id=" +
               std::to_string(picture.Id) + "\">写真を編集</a></p>\n<p class=\"text\">" +
               picture.Caption + "</p>\n";
  }
  // The pager builds on the album's own address, so page links stay on this album.
  content +=
      "</div>\n" + Pager(AlbumLink(AAlbum), APage, PageCount(pictures.size(), kPicturesPerPage));
  return Frame(AAlbum.Title, SnsNav(), content);
}

std::string PictureShowPage(const TDemoAlbum& AAlbum, const TDemoPicture& APicture) {
  // The full image is shown at a fixed 256 by 192, whatever the file's own size.
  const std::string content =
      "<h2>" + AAlbum.Title + "</h2>\n<p><img src=\"" + ImageSource(APicture.FileName) +
      "\" alt=\"\" width=\"256\" height=\"192\" /></p>\n<p>" + APicture.Caption +
      "</p>\n<p><a href=\"" + AlbumLink(AAlbum) + "\">アルバムへ戻る / Back to the album</a></p>\n";
  return Frame(AAlbum.Title, SnsNav(), content);
}

}  // namespace mirebay::demo
