/*
 * Builds the entry index: a top page with each year, its months and their entry counts, and a page
 * per year listing every entry under its month. Both read plan.indexYears, each of which covers
 * the half-open range [firstPage, endPage) of plan.diaryPages. Counts are summed from the pages'
 * entry lists each time. Year 0 holds the undated entries.
 */
#include "archive/archive_pages.h"
#include "archive/html_text.h"
#include "archive/local_date.h"
#include "archive/page_frame.h"

namespace mirebay {

namespace {

std::string yearTitle(const IndexYear& year) {
  // Year 0 is the group of undated entries, titled accordingly.
  return year.year == 0 ? std::string("日付のない日記") : std::to_string(year.year) + "年";
}

std::size_t monthCount(const ArchivePlan& plan, std::size_t firstPage) {
  std::size_t count = 0;
  // firstPage must be part 1 of its month. It sums partCount consecutive pages, e.g. partCount 3
  // at page 5 covers pages 5, 6 and 7.
  for (int part = 0; part < plan.diaryPages[firstPage].partCount; ++part) {
    count += plan.diaryPages[firstPage + part].entries.size();
  }
  return count;
}

std::size_t yearCount(const ArchivePlan& plan, const IndexYear& year) {
  std::size_t count = 0;
  // endPage is exclusive.
  for (std::size_t i = year.firstPage; i < year.endPage; ++i) {
    count += plan.diaryPages[i].entries.size();
  }
  return count;
}

// Every year, the one shown marked: the index's own way from year to year.
void appendYearLinks(std::string& out, const ArchivePlan& plan, const IndexYear* shown) {
  out += "<ol class=\"years\">";
  for (const IndexYear& year : plan.indexYears) {
    // In the year bar, the undated group takes the shorter label.
    const std::string label = year.year == 0 ? std::string("日付なし") : yearTitle(year);
    // Compares addresses, so shown must point into plan.indexYears itself; nullptr marks no year.
    out += &year == shown ? "<li class=\"here\">" + label + "</li>"
                          : "<li><a href=\"" + year.fileName + "\">" + label + "</a></li>";
  }
  out += "</ol>\n";
}

void appendEntryLine(std::string& out, const ArchiveContext& context, std::size_t index) {
  const DocumentEntry& entry = context.document.entries[index];
  out += "<li><span class=\"day\">";
  // The day span is written even when empty, for an undated entry.
  if (auto date = entry.date.local) out += formatJapaneseDayTime(*date);
  out += "</span><a href=\"" + context.plan.entryHref(index) + "\">" + entryTitleHtml(entry) +
         "</a><span class=\"tally\">";
  if (!entry.category.empty()) {
    out += "<span class=\"category\">" + plainTextHtml(entry.category) + "</span>";
  }
  // Each tally appears only when non-zero. The space separates comments from photos, e.g. "コメント2
  // 写真5".
  if (!entry.comments.empty()) out += "コメント" + std::to_string(entry.comments.size()) + " ";
  if (const std::size_t images = entryImageCount(entry)) out += "写真" + std::to_string(images);
  out += "</span></li>\n";
}

}  // namespace

// The years of the diary and their months, each leading to its part of the index.
std::string renderEntryIndexPage(const ArchiveContext& context) {
  const ArchivePlan& plan = context.plan;
  std::string out;
  beginPage(out, "日記の一覧");
  out += "<h1>日記の一覧</h1>\n";
  // With no diary pages the lead becomes an empty notice, but the year loop below still runs over
  // plan.indexYears.
  if (plan.diaryPages.empty()) {
    out += "<p class=\"empty\">日記はありません。</p>\n";
  } else {
    out += "<p class=\"lead\">すべての日記 " + std::to_string(context.document.entries.size()) +
           "件を古い順に、1年ごとに1ページにまとめています。その年の日記のタイトルは、"
           "ブラウザーのページ内検索（Ctrl+F）で探せます。</p>\n";
  }
  for (const IndexYear& year : plan.indexYears) {
    out += "<h2><a href=\"" + year.fileName + "\">" + yearTitle(year) +
           "</a><span class=\"count\">" + std::to_string(yearCount(plan, year)) +
           "件</span></h2>\n";
    // The undated group gets its heading and count but no month list.
    if (year.year == 0) continue;
    out += "<ul class=\"months\">";
    for (std::size_t i = year.firstPage; i < year.endPage; ++i) {
      const DiaryPage& page = plan.diaryPages[i];
      // Only part 1 yields a month link, so a split month appears once, with the count of all its
      // parts.
      if (page.part != 1) continue;
      out += "<li><a href=\"" + plan.monthIndexHref(i) + "\">" + std::to_string(page.month) +
             "月<span class=\"count\">" + std::to_string(monthCount(plan, i)) +
             "件</span></a></li>";
    }
    out += "</ul>\n";
  }
  endPage(out);
  return out;
}

// Every entry of a year under its month, so that the browser's own search finds any title.
std::string renderEntryYearPage(const ArchiveContext& context, std::size_t yearIndex) {
  const ArchivePlan& plan = context.plan;
  const IndexYear& year = plan.indexYears[yearIndex];
  std::string out;
  beginPage(out, "日記の一覧 " + yearTitle(year));
  out += "<h1>日記の一覧 " + yearTitle(year) + "<span class=\"count\">" +
         std::to_string(yearCount(plan, year)) + "件</span></h1>\n";
  appendYearLinks(out, plan, &year);
  for (std::size_t i = year.firstPage; i < year.endPage; ++i) {
    const DiaryPage& page = plan.diaryPages[i];
    if (page.part == 1) {
      out += "<h2 id=\"" + monthAnchor(page) + "\"><a href=\"" + page.fileName + "\">" +
             (page.undated() ? std::string("日付のない日記") : std::to_string(page.month) + "月") +
             "</a><span class=\"count\">" + std::to_string(monthCount(plan, i)) +
             "件</span></h2>\n<ol class=\"entry-index\">\n";
    }
    for (std::size_t index : page.entries) appendEntryLine(out, context, index);
    if (page.part == page.partCount) out += "</ol>\n";
  }
  // The year bar repeats below the list.
  appendYearLinks(out, plan, &year);
  endPage(out);
  return out;
}

}  // namespace mirebay
