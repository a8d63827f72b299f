#include "archive/archive_pages.h"
#include "archive/html_text.h"
#include "archive/local_date.h"
#include "archive/page_frame.h"

namespace mirebay {

namespace {

void appendEntryLine(std::string& out, const ArchiveContext& context, std::size_t index) {
  const ArchiveEntry& entry = context.document.entries[index];
  out += "<li><span class=\"day\">";
  if (auto date = parseLocalDate(entry.createdAt)) out += formatJapaneseDayTime(*date);
  out += "</span><a href=\"" + context.plan.entryHref(index) + "\">" + entryTitleHtml(entry) +
         "</a><span class=\"tally\">";
  if (!entry.category.empty()) {
    out += "<span class=\"category\">" + plainTextHtml(entry.category) + "</span>";
  }
  if (!entry.comments.empty()) out += "コメント" + std::to_string(entry.comments.size()) + " ";
  if (const std::size_t images = entryImageCount(entry)) out += "写真" + std::to_string(images);
  out += "</span></li>\n";
}

}  // namespace

// One page for the whole diary, so that the browser's own search finds any title.
std::string renderEntryIndexPage(const ArchiveContext& context) {
  const std::vector<DiaryPage>& pages = context.plan.diaryPages;
  std::string out;
  out.reserve(context.document.entries.size() * 256 + 4096);
  beginPage(out, "日記の一覧");
  out += "<h1>日記の一覧</h1>\n";
  if (pages.empty()) out += "<p class=\"empty\">日記はありません。</p>\n";
  out += "<p class=\"lead\">すべての日記 " + std::to_string(context.document.entries.size()) +
         "件を古い順に並べています。タイトルはブラウザーのページ内検索（Ctrl+F）で探せます。</p>\n";
  // Years first, as a table of contents.
  out += "<nav class=\"years\">";
  for (const DiaryPage& page : pages) {
    if (page.part != 1 || (&page != &pages.front() && (&page)[-1].year == page.year)) continue;
    out += page.undated() ? "<a href=\"#" + monthAnchor(page) + "\">日付なし</a>"
                          : "<a href=\"#y" + std::to_string(page.year) + "\">" +
                                std::to_string(page.year) + "年</a>";
  }
  out += "</nav>\n";
  int shownYear = -1;
  for (const DiaryPage& page : pages) {
    if (page.part == 1) {
      if (page.year != shownYear) {
        out += page.undated() ? "<h2 id=\"" + monthAnchor(page) + "\">日付のない日記</h2>\n"
                              : "<h2 id=\"y" + std::to_string(page.year) + "\">" +
                                    std::to_string(page.year) + "年</h2>\n";
        shownYear = page.year;
      }
      std::size_t count = 0;
      for (int part = 0; part < page.partCount; ++part) count += (&page)[part].entries.size();
      if (!page.undated()) {
        out += "<h3 id=\"" + monthAnchor(page) + "\"><a href=\"" + page.fileName + "\">" +
               std::to_string(page.month) +
               "月</a><span class=\"count\">" + std::to_string(count) + "件</span></h3>\n";
      }
      out += "<ol class=\"entry-index\">\n";
    }
    for (std::size_t index : page.entries) appendEntryLine(out, context, index);
    if (page.part == page.partCount) out += "</ol>\n";
  }
  endPage(out);
  return out;
}

}  // namespace mirebay
