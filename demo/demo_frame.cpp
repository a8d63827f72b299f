/*
 * Supplies the parts every demo page shares: the HTML document frame with its inline style sheet,
 * the SNS link bar, two-digit and image-link formatting, and the pager. It also builds the portal,
 * help, home and not-found pages. Each function returns a complete string. Page builders assemble
 * their content first and pass it to frame() last. The portal, help and not-found pages pass "" as
 * nav, so only the SNS pages show the SNS links.
 */
#include <algorithm>

#include "demo_pages.h"

namespace mirebay::demo {

namespace {

// The style sheet is embedded in every page's head, so no separate stylesheet route is needed.
constexpr const char* kStyle = R"css(
body { margin: 0; font-family: "Noto Sans CJK JP", "Noto Sans JP", sans-serif; color: #333;
       background: #f6f3ee; line-height: 1.6; }
#header { background: #e8743b; color: #fff; padding: 10px 24px; font-size: 20px; }
#header .sub { font-size: 13px; opacity: 0.85; margin-left: 8px; }
#nav { list-style: none; margin: 0; padding: 6px 24px; background: #fbe3d3; }
#nav li { display: inline; margin-right: 18px; }
#main { max-width: 780px; margin: 20px auto; background: #fff; padding: 16px 28px;
        border-radius: 8px; box-shadow: 0 1px 4px rgba(0,0,0,0.12); }
#footer { text-align: center; font-size: 12px; color: #888; margin: 16px; }
a { color: #c2501b; }
h2 { border-bottom: 2px solid #e8743b; padding-bottom: 4px; }
.note { background: #fff8e6; border-left: 4px solid #f0b43c; padding: 8px 12px; }
.error { background: #fde8e8; border-left: 4px solid #d33; padding: 8px 12px; }
.months li { display: inline-block; margin-right: 14px; }
dl.entry { border-bottom: 1px dashed #ddd; padding-bottom: 8px; }
.comments dl { border-top: 1px solid #eee; padding-top: 6px; }
.comments dt { font-size: 12px; color: #888; }
.photo img, .albums img { border: 1px solid #ccc; margin: 4px; }
ul.albums { list-style: none; padding: 0; }
ul.albums li { display: inline-block; width: 170px; vertical-align: top; }
table.album th { text-align: left; padding-right: 12px; white-space: nowrap; }
table.form th { text-align: left; vertical-align: top; padding-right: 12px; }
.pager { text-align: center; }
form input[type=text], form input[type=password] { width: 240px; padding: 4px; }
code { background: #f0ebe4; padding: 1px 4px; }
)css";

}  // namespace

std::string frame(const std::string& title, const std::string& nav, const std::string& content) {
  // The title, nav and content are inserted as given; callers pass ready markup.
  return "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"UTF-8\" />\n<title>" +
         title + "</title>\n<style>" + kStyle +
         "</style>\n</head>\n<body>\n"
         "<div id=\"header\">Mirebay デモSNS<span class=\"sub\">Demo SNS</span></div>\n" +
         nav + "<div id=\"main\">\n" + content +
         "</div>\n<div id=\"footer\">このサイトはお試し用のデモです。"
         "This site is a local demo; nothing leaves this computer.</div>\n</body>\n</html>\n";
}

std::string snsNav() {
  return "<ul id=\"nav\">\n"
         "<li><a href=\"./?m=pc&amp;a=page_h_home\">ホーム / Home</a></li>\n"
         "<li><a href=\"./?m=pc&amp;a=page_fh_diary_list\">日記 / Diary</a></li>\n"
         "<li><a href=\"./?m=pc&amp;a=page_fh_album_list\">アルバム / Albums</a></li>\n"
         "</ul>\n";
}

std::string twoDigits(int value) {
  // Only values below 10 get a leading zero: 7 gives "07" and 12 gives "12".
  return (value < 10 ? "0" : "") + std::to_string(value);
}

std::string imageSource(const std::string& fileName, int width, int height) {
  // The file name is inserted as is. The default width of 0 gives the full-image address, while
  // any positive width adds both sizes. For example, (name, 76, 76) ends in
  // "&amp;m=pc&amp;w=76&amp;h=76".
  std::string source = "./img.php?filename=" + fileName + "&amp;m=pc";
  if (width > 0) source += "&amp;w=" + std::to_string(width) + "&amp;h=" + std::to_string(height);
  return source;
}

std::string pager(const std::string& hrefStem, int page, int pageCount) {
  std::string pager = "<p class=\"pager\">\n";
  // The Previous link appears only from page 2 on, and Next only before the last page. Page 1 of 1
  // therefore shows just "1 / 1".
  if (page > 1)
    pager += "<a href=\"" + hrefStem + "&amp;page=" + std::to_string(page - 1) +
             "\">&laquo; 前へ / Previous</a>\n";
  pager += "<span>" + std::to_string(page) + " / " + std::to_string(pageCount) + "</span>\n";
  if (page < pageCount)
    pager += "<a href=\"" + hrefStem + "&amp;page=" + std::to_string(page + 1) +
             "\">次へ / Next &raquo;</a>\n";
  return pager + "</p>\n";
}

int pageCount(std::size_t count, int perPage) {
  // This is ceiling division with a floor of 1. Seven items at 3 per page give (7 + 2) / 3 = 3
  // pages. Zero items give 0, which max raises to 1. perPage must be positive.
  return std::max(1, int((count + perPage - 1) / perPage));
}

// The form fields are prefilled with the sample member's login ID and password, so one press signs
// in. A non-empty error is shown in an error box above the form. The form posts to /portal/login.
std::string portalPage(const DemoMember& member, const std::string& error) {
  std::string content =
      "<h2>ようこそ / Welcome</h2>\n"
      "<p>ここは Mirebay Exporter を試すためのデモSNSです。サンプル会員でログインしてください。"
      "ログイン後のページが読み込まれると、エクスポートが自動で始まります。</p>\n"
      "<p>This is a demo SNS for trying Mirebay Exporter. Sign in as the sample member: as soon "
      "as the signed-in page has loaded, the export starts by itself.</p>\n";
  // The error text is inserted as markup, not escaped.
  if (!error.empty()) content += "<p class=\"error\">" + error + "</p>\n";
  content +=
      "<form method=\"post\" action=\"/portal/login\">\n"
      "<p><label>ログインID / Login ID<br />\n"
      "<input type=\"text\" name=\"login_id\" value=\"" +
      member.loginId +
      "\" /></label></p>\n"
      "<p><label>パスワード / Password<br />\n"
      "<input type=\"password\" name=\"password\" value=\"" +
      member.password +
      "\" /></label></p>\n"
      "<p><button type=\"submit\" id=\"sign-in\">ログイン / Sign in</button></p>\n"
      "</form>\n"
      "<p class=\"note\">サンプル会員 / Sample member: ID <code>" +
      member.loginId + "</code> パスワード / password <code>" + member.password +
      "</code><br />\n入力済みです。ボタンを押すだけです。 Already filled in: just press the "
      "button.</p>\n"
      "<p><a href=\"/portal/help\" target=\"_blank\" id=\"help-link\">ヘルプ / Help</a></p>\n";
  return frame("デモSNS ポータル / Demo SNS portal", "", content);
}

std::string portalHelpPage(const DemoMember& member) {
  // Comments are summed over every entry and pictures over every album, for the totals in both
  // language versions of the help text.
  std::size_t comments = 0, pictures = 0;
  for (const DemoEntry& entry : member.entries) comments += entry.comments.size();
  for (const DemoAlbum& album : member.albums) pictures += album.pictures.size();
  const std::string content =
      "<h2>ヘルプ / Help</h2>\n"
      "<p>サンプル会員「" +
      member.nickname + "」には日記 " + std::to_string(member.entries.size()) + " 件（コメント " +
      std::to_string(comments) + " 件）とアルバム " + std::to_string(member.albums.size()) +
      " 冊（写真 " + std::to_string(pictures) +
      " 枚）があります。エクスポートが終わると、プログラムのフォルダに "
      "<code>tavsns_日時.txt</code> と同じ名前の画像フォルダができます。</p>\n"
      "<p>The sample member \"" +
      member.nickname + "\" has " + std::to_string(member.entries.size()) + " diary entries (" +
      std::to_string(comments) + " comments) and " + std::to_string(member.albums.size()) +
      " albums (" + std::to_string(pictures) +
      " pictures). When the export is complete, the program's folder holds "
      "<code>tavsns_STAMP.txt</code> and an image folder of the same stamp.</p>\n"
      "<p><a href=\"/portal/\">ポータルへ戻る / Back to the portal</a></p>\n";
  return frame("ヘルプ / Help", "", content);
}

std::string homePage(const DemoMember& member) {
  // The nickname is inserted twice, once in each language, as stored.
  const std::string content =
      "<h2>" + member.nickname + "さん、こんにちは！ / Hello, " + member.nickname +
      "!</h2>\n"
      "<p class=\"note\">ログインしました。Mirebay Exporter で開いている場合は、"
      "エクスポートがもう始まっています。<br />\n"
      "You are signed in. In Mirebay Exporter the export has started already.</p>\n"
      "<ul>\n"
      "<li><a href=\"./?m=pc&amp;a=page_fh_diary_list\">日記を見る / Diary</a></li>\n"
      "<li><a href=\"./?m=pc&amp;a=page_fh_album_list\">アルバムを見る / Albums</a></li>\n"
      "<li><a href=\"/portal/help\" target=\"_blank\" id=\"help-link\">ヘルプ / Help</a></li>\n"
      "</ul>\n";
  return frame("ホーム / Home", snsNav(), content);
}

std::string notFoundPage() {
  // The home link is absolute because this page is also served by the server's error handler for
  // any unknown path. A relative link there would not reach the SNS.
  return frame("見つかりません / Not found", "",
               "<h2>ページが見つかりません / Page not found</h2>\n"
               "<p>このページはデモにはありません。This page is not part of the demo.</p>\n"
               "<p><a href=\"/sns/?m=pc&amp;a=page_h_home\">ホームへ / Home</a></p>\n");
}

}  // namespace mirebay::demo
