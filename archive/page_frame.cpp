/*
 * Produces the pieces shared by every archive page: the head with its content security policy, the
 * site header and footer, the previous/up/next pager, and HTML for dates, titles, album details
 * and visibility badges. A page renderer calls beginPage, appends its body to the same string,
 * then calls endPage. Text from the document goes through plainTextHtml, but titles, hrefs and
 * labels given to beginPage and appendPager are inserted as they are, so callers pass them already
 * escaped.
 */
#include "archive/page_frame.h"

#include "archive/archive_plan.h"
#include "archive/html_text.h"
#include "archive/local_date.h"

namespace mirebay {

void beginPage(std::string& out, std::string_view title) {
  out += "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n";
  // The policy comes first, before anything it has to govern.
  out += "<meta http-equiv=\"Content-Security-Policy\" content=\"";
  out += kContentSecurityPolicy;
  out += "\">\n<meta name=\"referrer\" content=\"no-referrer\">\n";
  out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  out += "<title>";
  out += title;
  out += " - 日記とアルバム</title>\n<link rel=\"stylesheet\" href=\"";
  out += kStyleFile;
  out += "\">\n</head>\n<body>\n<header class=\"site\"><div class=\"site-inner\">";
  out += "<a class=\"site-name\" href=\"";
  out += kHomeFile;
  out += "\">日記とアルバム</a><nav><a href=\"";
  out += kHomeFile;
  out += "\">ホーム</a><a href=\"";
  out += kEntryIndexFile;
  out += "\">日記の一覧</a><a href=\"";
  out += kAlbumsFile;
  out += "\">アルバム</a></nav></div></header>\n<main>\n";
}

void endPage(std::string& out) {
  out +=
      "</main>\n<footer class=\"site-footer\">SNSからエクスポートした日記とアルバム"
      "</footer>\n</body>\n</html>\n";
}

void appendPager(std::string& out, const std::optional<PageLink>& previous, const PageLink& up,
                 const std::optional<PageLink>& next) {
  out += "<nav class=\"pager\">";
  if (previous) {
    // The href and label are inserted unescaped; a label is HTML, so an arrow sits beside it as
    // markup.
    out += "<a class=\"prev\" rel=\"prev\" href=\"" + previous->href + "\">← " + previous->label +
           "</a>";
  } else {
    // An empty span takes the place of a missing neighbour, so the pager always has three
    // children.
    out += "<span class=\"prev\"></span>";
  }
  out += "<a class=\"up\" href=\"" + up.href + "\">" + up.label + "</a>";
  if (next) {
    out += "<a class=\"next\" rel=\"next\" href=\"" + next->href + "\">" + next->label + " →</a>";
  } else {
    out += "<span class=\"next\"></span>";
  }
  out += "</nav>\n";
}

std::string dateHtml(const RecordedDate& date) {
  // A parsed date gives both values: 2012-05-06 21:30 becomes datetime "2012-05-06T21:30" with the
  // text "2012年5月6日(日) 21:30".
  if (date.local) {
    return "<time datetime=\"" + formatMachineDateTime(*date.local) + "\">" +
           formatJapaneseDateTime(*date.local) + "</time>";
  }
  // A date that did not parse is escaped and shown as it was recorded.
  if (date.text.empty()) return {};
  return "<span class=\"date\">" + plainTextHtml(date.text) + "</span>";
}

std::string entryTitleHtml(const DocumentEntry& entry) {
  return entry.subject.empty() ? std::string("(無題)") : plainTextHtml(entry.subject);
}

std::string albumTitleHtml(const DocumentAlbum& album) {
  return album.title.empty() ? std::string("(無題のアルバム)") : plainTextHtml(album.title);
}

std::string albumMetaHtml(const DocumentAlbum& album) {
  // dateHtml and visibilityBadge can each be empty, which leaves only the photo count in the line.
  return "<p class=\"meta\">" + dateHtml(album.date) + "<span class=\"count\">写真 " +
         std::to_string(album.pictures.size()) + "枚</span>" + visibilityBadge(album.visibility) +
         "</p>\n";
}

std::string visibilityBadge(std::string_view flag) {
  std::string_view label;
  if (flag == "public") {
    label = "全体に公開";
  } else if (flag == "friend") {
    label = "友人まで公開";
  } else if (flag == "private") {
    label = "非公開";
  } else if (flag.empty()) {
    return {};
  } else {
    return "<span class=\"flag\">" + plainTextHtml(flag) + "</span>";
  }
  // Only the three known flags reach this line, so the class name is built from a fixed value
  // without escaping; an unknown flag gets an escaped badge with no flag- class.
  return "<span class=\"flag flag-" + std::string(flag) + "\">" + std::string(label) + "</span>";
}

}  // namespace mirebay
