/*
 * Builds the three diary pages of the demo site as HTML strings: the paged list of entries, the
 * edit form and the view page with paged comments. Each page is wrapped by frame() with the SNS
 * link bar. Small helpers make the links, the month list, the thumbnails and the comment blocks.
 * Entry and comment texts go in as stored, because they already hold page markup. Page numbers
 * start at 1; a page past the end shows no items but still shows a pager.
 */
#include <algorithm>
#include <utility>
#include <vector>

#include "demo_pages.h"

namespace mirebay::demo {

namespace {

// Any value other than "public" or "friend" falls through to the private label, so an unknown flag
// reads as not published.
const char* flagLabel(const std::string& flag) {
  if (flag == "public") return "全員に公開";
  if (flag == "friend") return "マイフレンドまで公開";
  return "公開しない";
}

// Links use "&amp;" rather than "&" because they are written into HTML attributes, which is the
// form the exporter's patterns match.
std::string editLink(const DemoEntry& entry) {
  return "./?m=pc&amp;a=page_h_diary_edit&amp;target_c_diary_id=" + std::to_string(entry.id);
}

std::string viewLink(const DemoEntry& entry) {
  return "./?m=pc&amp;a=page_fh_diary&amp;target_c_diary_id=" + std::to_string(entry.id);
}

std::string monthLink(int year, int month) {
  return "./?m=pc&amp;a=page_fh_diary_list&amp;year=" + std::to_string(year) +
         "&amp;month=" + std::to_string(month);
}

// Months that hold entries, newest first.
std::vector<std::pair<int, int>> months(const DemoMember& member) {
  // Months are kept in first-seen order. Since entries are listed newest first, the months also
  // come out newest first. For example, entries in months 5, 5 and 4 of one year give two pairs.
  std::vector<std::pair<int, int>> months;
  for (const DemoEntry& entry : member.entries) {
    std::pair<int, int> month{entry.time.year, entry.time.month};
    if (std::find(months.begin(), months.end(), month) == months.end()) months.push_back(month);
  }
  return months;
}

// A thumbnail linked to its full image; the exporter takes the link's address.
std::string imageLink(const std::string& fileName, int size) {
  // The outer href points at the full-size image, with no size given. The img src asks for a
  // square thumbnail of size pixels on each side.
  return "<a href=\"" + imageSource(fileName) + "\" target=\"_blank\"><img src=\"" +
         imageSource(fileName, size, size) + "\" alt=\"\" /></a>";
}

std::string withLineBreaks(const std::string& text) {
  std::string shown;
  // Each newline becomes "<br />" followed by the newline itself, so "a\nb" gives "a<br />\nb" and
  // the source keeps its line layout. Every other character, markup included, passes through
  // unchanged.
  for (char c : text) shown += c == '\n' ? std::string("<br />\n") : std::string(1, c);
  return shown;
}

// Profile ids of the commenters, for their links.
int memberId(const std::string& name) {
  // A name's id is its position in this list plus one, so "さくら" gives 2. Any name not in the list
  // gets 99.
  static const std::vector<std::string> names = {"はなこ", "さくら", "たろう", "じろう"};
  auto found = std::find(names.begin(), names.end(), name);
  return found == names.end() ? 99 : int(found - names.begin()) + 1;
}

// One comment in the exact line layout that the exporter's comment pattern reads.
std::string commentBlock(const DemoComment& comment, int number) {
  const DemoTime& time = comment.time;
  // The date cell puts the year, the month and day, and the time on separate br-separated pieces.
  // It then adds the running number the caller passes in, not comment.id.
  std::string block = "<dl>\n<dt>" + std::to_string(time.year) + "年<br />" +
                      std::to_string(time.month) + "月" + std::to_string(time.day) + "日<br />" +
                      twoDigits(time.hour) + ":" + twoDigits(time.minute) +
                      "<br /><span class=\"no\">No." + std::to_string(number) +
                      "</span></dt>\n<dd>\n<div class=\"title\">\n"
                      "<p class=\"heading\"><span class=\"from\">From:</span>\n"
                      "<a href=\"./?m=pc&amp;a=page_f_home&amp;target_c_member_id=" +
                      std::to_string(memberId(comment.name)) + "\">" + comment.name +
                      "</a> さん\n</p>\n</div>\n<div class=\"body\">\n";
  // The photo list is written only when the comment has photos, so a comment without photos goes
  // straight from the title block to its text.
  if (!comment.photos.empty()) {
    block += "<ul class=\"photo\">\n";
    for (const std::string& photo : comment.photos)
      block += "<li>" + imageLink(photo, 76) + "</li>\n";
    block += "</ul>\n";
  }
  // Unlike entry bodies on the view page, the comment body is inserted with no line-break
  // conversion.
  return block + "<p class=\"text\">" + comment.body + "</p>\n</div>\n</dd>\n</dl>\n";
}

}  // namespace

std::string diaryListPage(const DemoMember& member, int year, int month, int page) {
  std::string content = "<h2>" + member.nickname + "さんの日記 / Diary</h2>\n";
  content += "<h3>月別 / By month</h3>\n<ul class=\"months\">\n";
  for (auto [listedYear, listedMonth] : months(member))
    content += "<li><a href=\"" + monthLink(listedYear, listedMonth) + "\">" +
               std::to_string(listedYear) + "年" + std::to_string(listedMonth) +
               "月の一覧</a></li>\n";
  content += "</ul>\n";

  // These are pointers into member.entries, which stay valid for this call. Year 0 selects every
  // entry; otherwise only entries of that year and month are kept, still newest first.
  std::vector<const DemoEntry*> listed;
  for (const DemoEntry& entry : member.entries)
    if (year == 0 || (entry.time.year == year && entry.time.month == month))
      listed.push_back(&entry);
  // stem is the pager's base link. For a month view it is replaced by the month link, so Previous
  // and Next stay within the month.
  std::string stem = "./?m=pc&amp;a=page_fh_diary_list";
  if (year == 0) {
    content += "<h3>すべての日記 / All entries</h3>\n";
  } else {
    stem = monthLink(year, month);
    content += "<h3>" + std::to_string(year) + "年" + std::to_string(month) +
               "月の日記 / Entries of " + std::to_string(year) + "-" + twoDigits(month) + "</h3>\n";
  }

  // This is the zero-based index of the page's first entry: page 1 starts at 0, and page 2 with 2
  // per page starts at index 2.
  const std::size_t first = std::size_t(page - 1) * kEntriesPerMonthPage;
  bool any = false;
  for (std::size_t i = first; i < listed.size() && i < first + kEntriesPerMonthPage; ++i) {
    const DemoEntry& entry = *listed[i];
    content += "<dl class=\"entry\">\n<dt>" + std::to_string(entry.time.year) + "年" +
               std::to_string(entry.time.month) + "月" + std::to_string(entry.time.day) + "日 " +
               twoDigits(entry.time.hour) + ":" + twoDigits(entry.time.minute) +
               "</dt>\n<dd>\n<a href=\"" + viewLink(entry) + "\">" + entry.subject +
               "</a>\n<span class=\"edit\">[<a href=\"" + editLink(entry) +
               "\">編集</a>]</span>\n</dd>\n</dl>\n";
    any = true;
  }
  // This note appears both for a page past the end and for a month with no entries.
  if (!any) content += "<p>このページに日記はありません。No entries on this page.</p>\n";
  // pageCount is at least 1, so an empty list still shows "1 / 1" and no links.
  content += pager(stem, page, pageCount(listed.size(), kEntriesPerMonthPage));
  return frame("日記 / Diary", snsNav(), content);
}

std::string diaryEditPage(const DemoEntry& entry) {
  // The subject and body are placed in the value attribute and the textarea as stored. The only
  // button is type "button" and disabled, so the form is never submitted.
  std::string content =
      "<h2>日記を編集する / Edit entry</h2>\n"
      "<p class=\"note\">デモなので保存はできません。Saving is disabled in the demo.</p>\n"
      "<form method=\"post\" action=\"./?m=pc&amp;a=page_h_diary_edit\">\n"
      "<table class=\"form\">\n<tr><th>タイトル</th><td>\n"
      "<input type=\"text\" name=\"subject\" value=\"" +
      entry.subject +
      "\" size=\"50\" />\n</td></tr>\n<tr><th>本文</th><td>\n"
      "<textarea name=\"body\" id=\"mce_editor_textarea\" rows=\"12\" cols=\"60\">" +
      entry.body + "</textarea>\n</td></tr>\n<tr><th>写真</th><td>\n";
  // The delete checkboxes are numbered from 1 in image order: delete_image_1, delete_image_2, and
  // so on.
  for (std::size_t i = 0; i < entry.images.size(); ++i)
    content += "<p class=\"photo\">\n" + imageLink(entry.images[i], 120) + "\n" +
               "<label><input type=\"checkbox\" name=\"delete_image_" + std::to_string(i + 1) +
               "\" value=\"1\" /> 削除</label>\n</p>\n";
  if (entry.images.empty()) content += "<p>写真はありません。</p>\n";
  content +=
      "</td></tr>\n<tr><th>カテゴリ</th><td>\n"
      "<input type=\"text\" name=\"category\" id=\"category\" size=\"30\" value=\"" +
      entry.category + "\" />\n</td></tr>\n<tr><th>公開範囲</th><td>\n";
  // The three radios are written in a fixed order, and the one equal to entry.flag is checked. If
  // the flag matches none of them, no radio is checked, although flagLabel elsewhere would show it
  // as private.
  for (const char* flag : {"public", "friend", "private"})
    content += std::string("<label><input type=\"radio\" name=\"public_flag\" value=\"") + flag +
               "\"" + (entry.flag == flag ? " checked=\"checked\"" : "") + " /> " +
               flagLabel(flag) + "</label><br />\n";
  content +=
      "</td></tr>\n</table>\n"
      "<p><button type=\"button\" disabled=\"disabled\">保存 / Save</button></p>\n</form>\n";
  return frame("日記を編集する / Edit entry", snsNav(), content);
}

std::string diaryViewPage(const DemoMember& member, const DemoEntry& entry, int page) {
  const DemoTime& time = entry.time;
  // The view page splits the date across br lines in the same way as a comment block's date cell.
  std::string content = "<h2>" + member.nickname + "さんの日記 / Diary</h2>\n" +
                        "<dl class=\"entry\">\n<dt>" + std::to_string(time.year) + "年<br />" +
                        std::to_string(time.month) + "月" + std::to_string(time.day) + "日<br />" +
                        twoDigits(time.hour) + ":" + twoDigits(time.minute) + "</dt>\n<dd>\n<h3>" +
                        entry.subject + "</h3>\n<p>公開範囲: " + flagLabel(entry.flag) +
                        " / カテゴリ: " + entry.category + "</p>\n";
  if (!entry.images.empty()) {
    content += "<p class=\"photo\">\n";
    for (const std::string& image : entry.images) content += imageLink(image, 120) + "\n";
    content += "</p>\n";
  }
  // Only the body goes through withLineBreaks; the subject and category are inserted as they are.
  content += "<p class=\"body\">" + withLineBreaks(entry.body) + "</p>\n<p><a href=\"" +
             editLink(entry) + "\">編集 / Edit</a></p>\n</dd>\n</dl>\n";

  const std::size_t count = entry.comments.size();
  content += "<div class=\"comments\">\n<h3>コメント " + std::to_string(count) +
             "件 / Comments</h3>\n"
             "<script type=\"text/javascript\" src=\"./js/comment.js\"></script>\n";
  // Comments are numbered by their position in the whole list, not on the page. With 3 per page,
  // page 2 shows indices 3–5 as No.4 to No.6.
  const std::size_t first = std::size_t(page - 1) * kCommentsPerPage;
  for (std::size_t i = first; i < count && i < first + kCommentsPerPage; ++i)
    content += commentBlock(entry.comments[i], int(i + 1));
  if (count == 0) content += "<p>コメントはまだありません。No comments yet.</p>\n";
  // The pager links are the view link plus "&amp;order=asc", followed by the page parameter that
  // pager adds.
  content += pager(viewLink(entry) + "&amp;order=asc", page, pageCount(count, kCommentsPerPage)) +
             "</div>\n";
  return frame(entry.subject, snsNav(), content);
}

}  // namespace mirebay::demo
