/*
 * Builds minimal HTML pages for scripting the fake site, each wrapped in the same Head and Tail.
 * Hrefs are written with "&amp;", as real pages carry them, while field values are pasted in
 * unescaped, so a test can put markup in them. Pictures is shared by the album page and the
 * picture page.
 */
#include "SitePages.h"

namespace mirebay::test {

namespace {

const char* const Head = "<html>\n<head><meta charset=\"UTF-8\"></head>\n<body>\n";
const char* const Tail = "</body>\n</html>\n";

std::string Pictures(const std::vector<TPictureFields>& APictures) {
  std::string html;
  // Pictures are numbered from 1 in order; the show link and the edit link of each carry that id.
  int id = 0;
  for (const TPictureFields& picture : APictures) {
    ++id;
    html += "<p class=\"photo\"><a href=\"./?m=pc&amp;a=page_fh_album_image_show&amp;id=" +
            std::to_string(id) + "\"><img src=\"" + picture.Source +
            "\" alt=\"\" /></a><br /><a href=\"./?m=pc&amp;a=page_h_album_image_edit&amp;id=" +
            std::to_string(id) + "\">写真を編集</a></p>\n<p class=\"text\">" + picture.Caption +
            "</p>\n";
  }
  return html;
}

}  // namespace

std::string DiaryListPage(const std::vector<std::string>& AMonthLinks) {
  std::string html = std::string(Head) + "<ul>\n";
  int month = 0;
  for (const std::string& link : AMonthLinks)
    html += "<li><a href=\"" + link + "\">2012年" + std::to_string(++month % 12 + 1) +
            "月の一覧</a></li>\n";
  return html + "</ul>\n" + Tail;
}

std::string MonthPage(const std::vector<std::string>& AEditLinks) {
  std::string html = Head;
  for (const std::string& link : AEditLinks) html += "<p><a href=\"" + link + "\">編集</a></p>\n";
  return html + Tail;
}

std::string EditPage(const TEditPageFields& AFields) {
  std::string html = std::string(Head) + "<form>\n<input type=\"text\" name=\"subject\" value=\"" +
                     AFields.Subject +
                     "\" />\n<textarea name=\"body\" id=\"mce_editor_textarea\">" + AFields.Body +
                     "</textarea>\n";
  for (const std::string& link : AFields.ImageLinks)
    html += "<a href=\"" + link + "\" target=\"_blank\">画像</a>\n";
  html += "<input type=\"text\" id=\"category\" name=\"category\" value=\"" + AFields.Category +
          "\" />\n";
  // One radio button per known flag; the one equal to Flag is marked checked.
  for (const char* flag : {"public", "friend", "private"})
    html += std::string("<input type=\"radio\" name=\"public_flag\" value=\"") +
            (AFields.Flag == flag ? AFields.Flag + "\" checked=\"checked\""
                                  : flag + std::string("\"")) +
            " />\n";
  // A Flag outside the three known values gets its own checked button, so a page can carry an
  // unknown flag.
  if (AFields.Flag != "public" && AFields.Flag != "friend" && AFields.Flag != "private")
    html += "<input type=\"radio\" name=\"public_flag\" value=\"" + AFields.Flag +
            "\" checked=\"checked\" />\n";
  return html + "</form>\n" + Tail;
}

std::string ViewPage(const std::string& ADate) {
  return std::string(Head) + "<dl>\n<dt>" + ADate + "</dt>\n<dd>entry</dd>\n</dl>\n" + Tail;
}

std::string CommentPage(const std::vector<TCommentFields>& AComments) {
  std::string html =
      std::string(Head) + "<script type=\"text/javascript\" src=\"./js/comment.js\"></script>\n";
  for (const TCommentFields& comment : AComments) {
    html += "<dl>\n<dt>" + comment.Date +
            "<br />&nbsp;</dt>\n<dd>\n<div class=\"title\">\n<p class=\"heading\">"
            "<input type=\"checkbox\" />\n<a href=\"./?m=pc&amp;a=page_f_home\">" +
            comment.Name + "</a>\n</p>\n</div>\n<div class=\"body\">\n";
    // The photo list is written only when the comment has photo links.
    if (!comment.PhotoLinks.empty()) {
      html += "<ul class=\"photo\">";
      for (const std::string& link : comment.PhotoLinks)
        html += "<li><a href=\"" + link + "\" target=\"_blank\"><img src=\"t.jpg\" /></a></li>";
      html += "</ul>\n";
    }
    html += "<p class=\"text\">" + comment.Body + "</p>\n</div>\n</dd>\n</dl>\n";
  }
  return html + Tail;
}

std::string AlbumListPage(const std::vector<std::string>& AAlbumLinks) {
  std::string html = Head;
  for (const std::string& link : AAlbumLinks)
    html += "<p><a href=\"" + link + "\"><img src=\"./t.jpg\" alt=\"詳細を見る\" /></a></p>\n";
  return html + Tail;
}

std::string AlbumPage(const TAlbumPageFields& AFields) {
  std::string html = std::string(Head) + "<table>\n<tr>\n";
  // The cover cell is written only when CoverSource is not empty.
  if (!AFields.CoverSource.empty())
    html +=
        "<td class=\"photo\" rowspan=\"5\">\n<a href=\"./cover\" target=\"_blank\"><img src=\"" +
        AFields.CoverSource + "\" alt=\"\" /></a>\n</td>\n";
  html += "<th>タイトル</th>\n<td>" + AFields.Title + "</td>\n</tr>\n<tr>\n<th>説明文</th>\n<td>" +
          AFields.Description + "</td>\n</tr>\n<tr>\n<th>公開範囲</th>\n<td>\n" +
          AFields.Visibility + "\n</td>\n</tr>\n<tr>\n<th>作成日時</th>\n<td>" + AFields.Created +
          "</td>\n</tr>\n</table>\n";
  return html + Pictures(AFields.Pictures) + Tail;
}

std::string PicturePage(const std::vector<TPictureFields>& APictures) {
  return Head + Pictures(APictures) + Tail;
}

}  // namespace mirebay::test
