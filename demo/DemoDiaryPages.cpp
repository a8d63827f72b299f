/*
 * Builds the demo diary pages as HTML strings: the entry list, either for all entries or for one
 * month, the edit form of an entry, and an entry's view with its comments. Entries are taken in
 * the member's stored order, newest first, and the month links are derived from that order. Lists
 * and comments are paged from 1 with the constants from DemoContent.h, and each page is wrapped by
 * Frame with SnsNav. Comment blocks and image links follow a fixed line layout, so changing their
 * text can change what an export reads.
 */
#include <algorithm>
#include <utility>
#include <vector>

#include "DemoPages.h"

namespace mirebay::demo {

namespace {

// Any value other than "public" or "friend", including an empty one, shows the private label.
const char* FlagLabel(const std::string& AFlag) {
  if (AFlag == "public") return "全員に公開";
  if (AFlag == "friend") return "マイフレンドまで公開";
  return "公開しない";
}

std::string EditLink(const TDemoEntry& AEntry) {
  return "./?m=pc&amp;a=page_h_diary_edit&amp;target_c_diary_id=" + std::to_string(AEntry.Id);
}

std::string ViewLink(const TDemoEntry& AEntry) {
  return "./?m=pc&amp;a=page_fh_diary&amp;target_c_diary_id=" + std::to_string(AEntry.Id);
}

// Year and month go into the link unpadded, for example year=2009&amp;month=3.
std::string MonthLink(int AYear, int AMonth) {
  return "./?m=pc&amp;a=page_fh_diary_list&amp;year=" + std::to_string(AYear) +
         "&amp;month=" + std::to_string(AMonth);
}

// Months that hold entries, newest first.
std::vector<std::pair<int, int>> Months(const TDemoMember& AMember) {
  std::vector<std::pair<int, int>> months;
  for (const TDemoEntry& entry : AMember.Entries) {
    std::pair<int, int> month{entry.Time.Year, entry.Time.Month};
    // The linear search skips months already seen and keeps the order of first appearance; since
    // entries are newest first, so are the months.
    if (std::find(months.begin(), months.end(), month) == months.end()) months.push_back(month);
  }
  return months;
}

// A thumbnail linked to its full image; the exporter takes the link's address.
std::string ImageLink(const std::string& AFileName, int ASize) {
  // The outer link points to the full image and the inner img to a square thumbnail of ASize, for
  // example 76 for comments and 120 for entries.
  return "<a href=\"" + ImageSource(AFileName) + "\" target=\"_blank\"><img src=\"" +
         ImageSource(AFileName, ASize, ASize) + "\" alt=\"\" /></a>";
}

std::string WithLineBreaks(const std::string& AText) {
  std::string shown;
  // Only '\n' becomes a break: "a\nb" becomes "a<br />\nb", while a '\r' before it is kept as it
  // is.
  for (char c : AText) shown += c == '\n' ? std::string("<br />\n") : std::string(1, c);
  return shown;
}

// Profile ids of the commenters, for their links.
int MemberId(const std::string& AName) {
  static const std::vector<std::string> names = {"はなこ", "さくら", "たろう", "じろう"};
  auto found = std::find(names.begin(), names.end(), AName);
  // Known names get their position plus one, so "さくら" gives 2; any other name gets 99.
  return found == names.end() ? 99 : int(found - names.begin()) + 1;
}

// One comment in the exact line layout that the exporter's comment pattern reads.
std::string CommentBlock(const TDemoComment& AComment, int ANumber) {
  const TDemoTime& time = AComment.Time;
  // The date is split over lines with <br />: year, month and day, then a padded time, then the
  // comment's number.
  std::string block = "<dl>\n<dt>" + std::to_string(time.Year) + "年<br />" +
                      std::to_string(time.Month) + "月" + std::to_string(time.Day) + "日<br />" +
                      TwoDigits(time.Hour) + ":" + TwoDigits(time.Minute) +
                      "<br /><span class=\"no\">No." + std::to_string(ANumber) +
                      "</span></dt>\n<dd>\n<div class=\"title\">\n"
                      "<p class=\"heading\"><span class=\"from\">From:</span>\n"
                      "<a href=\"./?m=pc&amp;a=page_f_home&amp;target_c_member_id=" +
                      std::to_string(MemberId(AComment.Name)) + "\">" + AComment.Name +
                      "</a> さん\n</p>\n</div>\n<div class=\"body\">\n";
  // The photo list is written only when the comment has photos, so a comment without them has no
  // empty ul.
  if (!AComment.Photos.empty()) {
    block += "<ul class=\"photo\">\n";
    for (const std::string& photo : AComment.Photos)
      block += "<li>" + ImageLink(photo, 76) + "</li>\n";
    block += "</ul>\n";
  }
  return block + "<p class=\"text\">" + AComment.Body + "</p>\n</div>\n</dd>\n</dl>\n";
}

}  // namespace

std::string DiaryListPage(const TDemoMember& AMember, int AYear, int AMonth, int APage) {
  std::string content = "<h2>" + AMember.Nickname + "さんの日記 / Diary</h2>\n";
  content += "<h3>月別 / By month</h3>\n<ul class=\"months\">\n";
  // The month index is shown on every list page, both the all-entries list and each month's list.
  for (auto [year, month] : Months(AMember))
    content += "<li><a href=\"" + MonthLink(year, month) + "\">" + std::to_string(year) + "年" +
               std::to_string(month) + "月の一覧</a></li>\n";
  content += "</ul>\n";

  // A year of 0 selects every entry; otherwise only entries whose year and month both match are
  // listed, and the month is ignored.
  std::vector<const TDemoEntry*> listed;
  for (const TDemoEntry& entry : AMember.Entries)
    if (AYear == 0 || (entry.Time.Year == AYear && entry.Time.Month == AMonth))
      listed.push_back(&entry);
  std::string stem = "./?m=pc&amp;a=page_fh_diary_list";
  if (AYear == 0) {
    content += "<h3>すべての日記 / All entries</h3>\n";
  } else {
    // With a month chosen, pager links build on the month's address, so paging stays within that
    // month.
    stem = MonthLink(AYear, AMonth);
    content += "<h3>" + std::to_string(AYear) + "年" + std::to_string(AMonth) +
               "月の日記 / Entries of " + std::to_string(AYear) + "-" + TwoDigits(AMonth) +
               "</h3>\n";
  }

  // With two entries per page, page 3 lists indices 4 and 5.
  const std::size_t first = std::size_t(APage - 1) * kEntriesPerMonthPage;
  bool any = false;
  for (std::size_t i = first; i < listed.size() && i < first + kEntriesPerMonthPage; ++i) {
    const TDemoEntry& entry = *listed[i];
    content += "<dl class=\"entry\">\n<dt>" + std::to_string(entry.Time.Year) + "年" +
               std::to_string(entry.Time.Month) + "月" + std::to_string(entry.Time.Day) + "日 " +
               TwoDigits(entry.Time.Hour) + ":" + TwoDigits(entry.Time.Minute) +
               "</dt>\n<dd>\n<a href=\"" + ViewLink(entry) + "\">" + entry.Subject +
               "</a>\n<span class=\"edit\">[<a href=\"" + EditLink(entry) +
               "\">編集</a>]</span>\n</dd>\n</dl>\n";
    any = true;
  }
  // any stays false only when the page holds no entry, for example a page past the end or a month
  // without entries.
  if (!any) content += "<p>このページに日記はありません。No entries on this page.</p>\n";
  content += Pager(stem, APage, PageCount(listed.size(), kEntriesPerMonthPage));
  return Frame("日記 / Diary", SnsNav(), content);
}

std::string DiaryEditPage(const TDemoEntry& AEntry) {
  std::string content =
      "<h2>日記を編集する / Edit entry</h2>\n"
      "<p class=\"note\">デモなので保存はできません。Saving is disabled in the demo.</p>\n"
      "<form method=\"post\" action=\"./?m=pc&amp;a=page_h_diary_edit\">\n"
      "<table class=\"form\">\n<tr><th>タイトル</th><td>\n"
      "<input type=\"text\" name=\"subject\" value=\"" +
      AEntry.Subject +
      "\" size=\"50\" />\n</td></tr>\n<tr><th>本文</th><td>\n"
      "<textarea name=\"body\" id=\"mce_editor_textarea\" rows=\"12\" cols=\"60\">" +
      AEntry.Body + "</textarea>\n</td></tr>\n<tr><th>写真</th><td>\n";
  // The delete checkboxes are numbered from 1 in image order: the first image gets delete_image_1.
  for (std::size_t i = 0; i < AEntry.Images.size(); ++i)
    content += "<p class=\"photo\">\n" + ImageLink(AEntry.Images[i], 120) + "\n" +
               "<label><input type=\"checkbox\" name=\"delete_image_" + std::to_string(i + 1) +
               "\" value=\"1\" /> 削除</label>\n</p>\n";
  if (AEntry.Images.empty()) content += "<p>写真はありません。</p>\n";
  content +=
      "</td></tr>\n<tr><th>カテゴリ</th><td>\n"
      "<input type=\"text\" name=\"category\" id=\"category\" size=\"30\" value=\"" +
      AEntry.Category + "\" />\n</td></tr>\n<tr><th>公開範囲</th><td>\n";
  // At most one radio is checked, the one equal to Flag; an unknown flag leaves all three
  // unchecked.
  for (const char* flag : {"public", "friend", "private"})
    content += std::string("<label><input type=\"radio\" name=\"public_flag\" value=\"") + flag +
               "\"" + (AEntry.Flag == flag ? " checked=\"checked\"" : "") + " /> " +
               FlagLabel(flag) + "</label><br />\n";
  // The save button is disabled and of type button, so the form is never submitted.
  content +=
      "</td></tr>\n</table>\n"
      "<p><button type=\"button\" disabled=\"disabled\">保存 / Save</button></p>\n</form>\n";
  return Frame("日記を編集する / Edit entry", SnsNav(), content);
}

std::string DiaryViewPage(const TDemoMember& AMember, const TDemoEntry& AEntry, int APage) {
  const TDemoTime& time = AEntry.Time;
  std::string content = "<h2>" + AMember.Nickname + "さんの日記 / Diary</h2>\n" +
                        "<dl class=\"entry\">\n<dt>" + std::to_string(time.Year) + "年<br />" +
                        std::to_string(time.Month) + "月" + std::to_string(time.Day) + "日<br />" +
                        TwoDigits(time.Hour) + ":" + TwoDigits(time.Minute) + "</dt>\n<dd>\n<h3>" +
                        AEntry.Subject + "</h3>\n<p>公開範囲: " + FlagLabel(AEntry.Flag) +
                        " / カテゴリ: " + AEntry.Category + "</p>\n";
  if (!AEntry.Images.empty()) {
    content += "<p class=\"photo\">\n";
    for (const std::string& image : AEntry.Images) content += ImageLink(image, 120) + "\n";
    content += "</p>\n";
  }
  content += "<p class=\"body\">" + WithLineBreaks(AEntry.Body) + "</p>\n<p><a href=\"" +
             EditLink(AEntry) + "\">編集 / Edit</a></p>\n</dd>\n</dl>\n";

  const std::size_t count = AEntry.Comments.size();
  // The heading shows the total number of comments, not the number on this page.
  content += "<div class=\"comments\">\n<h3>コメント " + std::to_string(count) +
             "件 / Comments</h3>\n"
             "<script type=\"text/javascript\" src=\"./js/comment.js\"></script>\n";
  const std::size_t first = std::size_t(APage - 1) * kCommentsPerPage;
  for (std::size_t i = first; i < count && i < first + kCommentsPerPage; ++i)
    content += CommentBlock(AEntry.Comments[i], int(i + 1));
  // The "no comments" note appears only when the entry has none; a page past the last comment
  // shows no note.
  if (count == 0) content += "<p>コメントはまだありません。No comments yet.</p>\n";
  // The pager builds on the view address with order=asc added, so every comment page link carries
  // that parameter.
  content += Pager(ViewLink(AEntry) + "&amp;order=asc", APage, PageCount(count, kCommentsPerPage)) +
             "</div>\n";
  return Frame(AEntry.Subject, SnsNav(), content);
}

}  // namespace mirebay::demo
