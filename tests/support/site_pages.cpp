/*
 * Renders the fake site's pages as HTML strings. Each builder wraps its body in the shared
 * navigation head and closing tail. Field values are pasted in verbatim, without escaping, so
 * quotes, markup and line breaks in test text reach the page exactly as given. The builders share
 * no state and can be called in any order.
 */
#include "site_pages.h"

namespace mirebay::test {

namespace {

// Every page of the signed-in site carries its navigation, with the links to the diary list and
// the album list.
const char* const kHead =
    "<html>\n<head><meta charset=\"UTF-8\"></head>\n<body>\n<ul class=\"nav\">\n"
    "<li><a href=\"./?m=pc&amp;a=page_fh_diary_list\">日記</a></li>\n"
    "<li><a href=\"./?m=pc&amp;a=page_fh_album_list\">アルバム</a></li>\n</ul>\n";
const char* const kTail = "</body>\n</html>\n";

// Picture ids restart at 1 on every call, so each album page and picture page numbers its own
// pictures 1, 2, 3. The source goes into the img src, and the caption goes into the following text
// paragraph.
std::string pictureRows(const std::vector<PictureFields>& pictures) {
  std::string html;
  int id = 0;
  for (const PictureFields& picture : pictures) {
    ++id;
    html += "<p class=\"photo\"><a href=\"./?m=pc&amp;a=page_fh_album_image_show&amp;id=" +
            std::to_string(id) + "\"><img src=\"" + picture.source +
            "\" alt=\"\" /></a><br /><a href=\"./?m=pc&amp;a=page_h_album_image_edit&amp;id=" +
            std::to_string(id) + "\">写真を編集</a></p>\n<p class=\"text\">" + picture.caption +
            "</p>\n";
  }
  return html;
}

}  // namespace

std::string diaryListPage(const std::vector<std::string>& monthLinks) {
  std::string html = std::string(kHead) + "<ul>\n";
  int month = 0;
  for (const std::string& link : monthLinks)
    html += "<li><a href=\"" + link + "\">2012年" + std::to_string(++month % 12 + 1) +
            "月の一覧</a></li>\n";
  return html + "</ul>\n" + kTail;
}

std::string monthPage(const std::vector<std::string>& editLinks) {
  std::string html = kHead;
  for (const std::string& link : editLinks) html += "<p><a href=\"" + link + "\">編集</a></p>\n";
  return html + kTail;
}

std::string editPage(const EditPageFields& fields) {
  // The subject lands inside a quoted value attribute, and the body lands raw inside the textarea,
  // so a quote in the subject ends the attribute early.
  std::string html = std::string(kHead) + "<form>\n<input type=\"text\" name=\"subject\" value=\"" +
                     fields.subject + "\" />\n<textarea name=\"body\" id=\"mce_editor_textarea\">" +
                     fields.body + "</textarea>\n";
  for (const std::string& link : fields.imageLinks)
    html += "<a href=\"" + link + "\" target=\"_blank\">画像</a>\n";
  html += "<input type=\"text\" id=\"category\" name=\"category\" value=\"" + fields.category +
          "\" />\n";
  // Of the three standard radios, the one equal to fields.flag is marked checked.
  for (const char* flag : {"public", "friend", "private"})
    html +=
        std::string("<input type=\"radio\" name=\"public_flag\" value=\"") +
        (fields.flag == flag ? fields.flag + "\" checked=\"checked\"" : flag + std::string("\"")) +
        " />\n";
  // A flag outside the three standard values adds a fourth, checked radio after them. For example,
  // "secret" gives three unchecked radios and then value="secret" checked.
  if (fields.flag != "public" && fields.flag != "friend" && fields.flag != "private")
    html += "<input type=\"radio\" name=\"public_flag\" value=\"" + fields.flag +
            "\" checked=\"checked\" />\n";
  return html + "</form>\n" + kTail;
}

std::string viewPage(const std::string& date) {
  return std::string(kHead) + "<dl>\n<dt>" + date + "</dt>\n<dd>entry</dd>\n</dl>\n" + kTail;
}

std::string commentPage(const std::vector<CommentFields>& comments) {
  std::string html =
      std::string(kHead) + "<script type=\"text/javascript\" src=\"./js/comment.js\"></script>\n";
  for (const CommentFields& comment : comments) {
    // The date is followed by "<br />&nbsp;" inside the dt, and the name is a link inside the
    // heading paragraph.
    html += "<dl>\n<dt>" + comment.date +
            "<br />&nbsp;</dt>\n<dd>\n<div class=\"title\">\n<p class=\"heading\">"
            "<input type=\"checkbox\" />\n<a href=\"./?m=pc&amp;a=page_f_home\">" +
            comment.name + "</a>\n</p>\n</div>\n<div class=\"body\">\n";
    if (!comment.photoLinks.empty()) {
      html += "<ul class=\"photo\">";
      for (const std::string& link : comment.photoLinks)
        html += "<li><a href=\"" + link + "\" target=\"_blank\"><img src=\"t.jpg\" /></a></li>";
      html += "</ul>\n";
    }
    // A deleted comment keeps its photo list but drops the text paragraph.
    if (!comment.deleted) html += "<p class=\"text\">" + comment.body + "</p>\n";
    html += "</div>\n</dd>\n</dl>\n";
  }
  return html + kTail;
}

std::string albumListPage(const std::vector<std::string>& albumLinks) {
  std::string html = kHead;
  for (const std::string& link : albumLinks)
    html += "<p><a href=\"" + link + "\"><img src=\"./t.jpg\" alt=\"詳細を見る\" /></a></p>\n";
  return html + kTail;
}

std::string albumPage(const AlbumPageFields& fields) {
  std::string html = std::string(kHead) + "<table>\n<tr>\n";
  // The cover cell is emitted only for a non-empty coverSource.
  if (!fields.coverSource.empty())
    html +=
        "<td class=\"photo\" rowspan=\"5\">\n<a href=\"./cover\" target=\"_blank\"><img src=\"" +
        fields.coverSource + "\" alt=\"\" /></a>\n</td>\n";
  // Visibility sits on its own line between newlines inside its td; the other values sit directly
  // between the tags.
  html += "<th>タイトル</th>\n<td>" + fields.title + "</td>\n</tr>\n<tr>\n<th>説明文</th>\n<td>" +
          fields.description + "</td>\n</tr>\n<tr>\n<th>公開範囲</th>\n<td>\n" + fields.visibility +
          "\n</td>\n</tr>\n<tr>\n<th>作成日時</th>\n<td>" + fields.created +
          "</td>\n</tr>\n</table>\n";
  return html + pictureRows(fields.pictures) + kTail;
}

std::string picturePage(const std::vector<PictureFields>& pictures) {
  return kHead + pictureRows(pictures) + kTail;
}

}  // namespace mirebay::test
