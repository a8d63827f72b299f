/*
 * Renders one diary page: a pager, a list of the month the page belongs to, each of the page's
 * entries as an article with its comments and photo galleries, then the pager again.
 * renderDiaryPage walks context.plan.diaryPages by index. appendMonthList relies on a month's
 * parts sitting next to each other in that list, with part counting from 1, to find the month's
 * other pages. Bodies keep their markup through sanitizeMarkup, while names, titles and categories
 * go through plainTextHtml. Each image call passes the page file on to context.images.
 */
#include "archive/archive_pages.h"
#include "archive/html_text.h"
#include "archive/local_date.h"
#include "archive/markup_sanitizer.h"
#include "archive/page_frame.h"

namespace mirebay {

namespace {

// Each image links to its file: a page per diary photo would multiply the archive's files.
void appendGallery(std::string& out, const ArchiveContext& context,
                   const std::vector<std::string>& images, const std::string& pageFile) {
  // An empty list writes nothing, not even an empty gallery div.
  if (images.empty()) return;
  out += "<div class=\"gallery\">";
  for (const std::string& name : images) {
    // The third argument is the image's own file href, so the thumbnail links to the file rather
    // than to a page.
    out += context.images.html(name, pageFile, context.images.fileHref(name));
  }
  out += "</div>\n";
}

void appendComment(std::string& out, const ArchiveContext& context, const DocumentComment& comment,
                   const std::string& pageFile) {
  out += "<div class=\"comment\">\n<p class=\"meta\"><span class=\"name\">";
  // A comment without a name gets a placeholder; otherwise references are decoded once and the
  // name is escaped onto one line.
  out += comment.name.empty() ? std::string("(名前なし)") : plainTextHtml(comment.name);
  out += "</span>" + dateHtml(comment.date);
  // Unlike the name, the body keeps its markup through sanitizeMarkup.
  out += "</p>\n<div class=\"text\">" + sanitizeMarkup(comment.body) + "</div>\n";
  appendGallery(out, context, comment.images, pageFile);
  out += "</div>\n";
}

void appendEntry(std::string& out, const ArchiveContext& context, std::size_t index,
                 const std::string& pageFile) {
  const DocumentEntry& entry = context.document.entries[index];
  // Ids come from plan.entryAnchors, indexed like document.entries, so the month list's "#" links
  // land on these articles.
  out += "<article class=\"entry\" id=\"" + context.plan.entryAnchors[index] + "\">\n<h2>";
  out += entryTitleHtml(entry) + "</h2>\n<p class=\"meta\">" + dateHtml(entry.date);
  if (!entry.category.empty()) {
    out += "<span class=\"category\">" + plainTextHtml(entry.category) + "</span>";
  }
  out += visibilityBadge(entry.visibility);
  out += "</p>\n<div class=\"text\">" + sanitizeMarkup(entry.body) + "</div>\n";
  appendGallery(out, context, entry.images, pageFile);
  // The section appears only when there are comments; its heading counts them, e.g. "コメント 3件".
  if (!entry.comments.empty()) {
    out += "<section class=\"comments\">\n<h3>コメント " + std::to_string(entry.comments.size()) +
           "件</h3>\n";
    for (const DocumentComment& comment : entry.comments) {
      appendComment(out, context, comment, pageFile);
    }
    out += "</section>\n";
  }
  out += "</article>\n";
}

// "6日〜14日", the days a part of a month covers.
std::string dayRange(const ArchiveContext& context, const DiaryPage& page) {
  // Takes the page's first and last entries, so the page must hold at least one. If either lacks a
  // local date the result is empty and the caller falls back to a page number. Days 6 and 14 give
  // "6日〜14日"; days 6 and 6 give "6日".
  const auto first = context.document.entries[page.entries.front()].date.local;
  const auto last = context.document.entries[page.entries.back()].date.local;
  if (!first || !last) return {};
  std::string range = std::to_string(first->day) + "日";
  if (last->day != first->day) range += "〜" + std::to_string(last->day) + "日";
  return range;
}

// The way into a month: each of its parts by the days it covers, then the entries of this part;
// the entry index lists them all at once.
void appendMonthList(std::string& out, const ArchiveContext& context, std::size_t pageIndex) {
  const DiaryPage& page = context.plan.diaryPages[pageIndex];
  // Steps back to part 1 of this month. For part 3 of 4 at pageIndex 10: first = 10 − 2 = 8 and
  // last = 8 + 4 = 12, covering pages 8 to 11.
  const std::size_t first = pageIndex - (page.part - 1);
  const std::size_t last = first + page.partCount;
  std::size_t count = 0;
  // Sums every part, so the heading shows the whole month's total, not this page's.
  for (std::size_t i = first; i < last; ++i) count += context.plan.diaryPages[i].entries.size();
  out += "<nav class=\"month-list\">\n<h2>この月の日記 " + std::to_string(count) + "件";
  // The page count shows only for a split month, e.g. "（4ページ）".
  if (page.partCount > 1) out += "（" + std::to_string(page.partCount) + "ページ）";
  out += "<a class=\"all\" href=\"" + context.plan.monthIndexHref(pageIndex) +
         "\">日記の一覧で見る</a></h2>\n";
  if (page.partCount > 1) {
    out += "<ol class=\"parts\">";
    for (std::size_t i = first; i < last; ++i) {
      const DiaryPage& other = context.plan.diaryPages[i];
      std::string label = dayRange(context, other);
      // An undated part is labelled by its number, e.g. "2ページ目".
      if (label.empty()) label = std::to_string(other.part) + "ページ目";
      // The current part is marked but not linked.
      out += i == pageIndex ? "<li class=\"here\">" + label + "</li>"
                            : "<li><a href=\"" + other.fileName + "\">" + label + "</a></li>";
    }
    out += "</ol>\n";
  }
  out += "<ol class=\"entries\">\n";
  // Lists only this page's entries, each linking to its article further down the same page.
  for (std::size_t index : page.entries) {
    const DocumentEntry& entry = context.document.entries[index];
    out += "<li><a href=\"#" + context.plan.entryAnchors[index] + "\">";
    // An undated entry gets no day span, only its title.
    if (auto date = entry.date.local) {
      out += "<span class=\"day\">" + formatJapaneseDayTime(*date) + "</span>";
    }
    out += entryTitleHtml(entry) + "</a></li>\n";
  }
  out += "</ol>\n</nav>\n";
}

}  // namespace

// The pager follows diaryPages order across month and year boundaries. The first page has no
// previous link, and the last has no next.
std::string renderDiaryPage(const ArchiveContext& context, std::size_t pageIndex) {
  const std::vector<DiaryPage>& pages = context.plan.diaryPages;
  const DiaryPage& page = pages[pageIndex];
  std::optional<PageLink> previous, next;
  if (pageIndex > 0)
    previous = PageLink{pages[pageIndex - 1].fileName, pages[pageIndex - 1].title()};
  if (pageIndex + 1 < pages.size()) {
    next = PageLink{pages[pageIndex + 1].fileName, pages[pageIndex + 1].title()};
  }
  const PageLink home{kHomeFile, "ホーム"};

  std::string out;
  beginPage(out, page.title());
  out += "<h1>" + page.title() + "</h1>\n";
  appendPager(out, previous, home, next);
  // The month list sits between the top pager and the entries.
  appendMonthList(out, context, pageIndex);
  for (std::size_t index : page.entries) appendEntry(out, context, index, page.fileName);
  // The same pager repeats after the last entry.
  appendPager(out, previous, home, next);
  endPage(out);
  return out;
}

}  // namespace mirebay
