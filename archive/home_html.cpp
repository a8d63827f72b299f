/*
 * Renders the archive's home page. It shows when the data was exported, a notice for an incomplete
 * export, totals of entries, comments, albums and photos, and a diary section of years and months
 * linking to each month's first page. A link to the album list and a list of images that were not
 * found follow. All totals are counted from context.document on each call.
 */
#include <map>

#include "archive/archive_pages.h"
#include "archive/html_text.h"
#include "archive/page_frame.h"

namespace mirebay {

namespace {

void appendCount(std::string& out, std::size_t count, const char* label, const char* unit) {
  out += "<li><span class=\"label\">" + std::string(label) + "</span><strong>" +
         std::to_string(count) + "</strong>" + unit + "</li>";
}

void appendDiaryIndex(std::string& out, const ArchivePlan& plan) {
  out += "<section class=\"diary-index\">\n<h2>日記</h2>\n";
  if (plan.diaryPages.empty()) {
    out += "<p class=\"empty\">日記はありません。</p>\n";
  } else {
    out += "<p><a class=\"index-link\" href=\"";
    out += kEntryIndexFile;
    out += "\">すべての日記の一覧</a>（日付・タイトル・カテゴリ。ページ内検索で探せます）</p>\n";
  }
  // A month links to its first page.
  std::map<int, std::vector<const DiaryPage*>> years;
  // Keyed by each month's part-1 page. Every later part adds its entries to the part 1 before it,
  // so a month split over pages is counted once in full.
  std::map<const DiaryPage*, std::size_t> monthCounts;
  const DiaryPage* monthStart = nullptr;
  for (const DiaryPage& page : plan.diaryPages) {
    if (page.part == 1) {
      monthStart = &page;
      // std::map orders years ascending. Year 0 is skipped in the loop below and shown last as one
      // link.
      years[page.year].push_back(&page);
    }
    monthCounts[monthStart] += page.entries.size();
  }
  for (const auto& [year, months] : years) {
    if (year == 0) continue;
    out += "<h3>" + std::to_string(year) + "年</h3>\n<ul class=\"months\">";
    for (const DiaryPage* month : months) {
      out += "<li><a href=\"" + month->fileName + "\">" + std::to_string(month->month) +
             "月<span class=\"count\">" + std::to_string(monthCounts[month]) + "件</span></a></li>";
    }
    out += "</ul>\n";
  }
  if (auto undated = years.find(0); undated != years.end()) {
    // The undated link goes to the first page grouped under year 0, with that page's month count.
    const DiaryPage* first = undated->second.front();
    out += "<p><a href=\"" + first->fileName + "\">日付のない日記</a> " +
           std::to_string(monthCounts[first]) + "件</p>\n";
  }
  out += "</section>\n";
}

void appendMissingImages(std::string& out, const ArchiveContext& context) {
  const std::vector<MissingImage>& missing = context.images.missing();
  // No section is written when every image was found.
  if (missing.empty()) return;
  out +=
      "<section class=\"missing-list\">\n<h2>見つからない画像 " + std::to_string(missing.size()) +
      "件</"
      "h2>\n<p>次の画像は画像フォルダーにありませんでした。ページには代わりの枠を表示しています。"
      "</p>\n<ul>\n";
  for (const MissingImage& image : missing) {
    // The image name is escaped; the page file goes into the href as it stands.
    out += "<li><code>" + escapeHtml(image.name) + "</code> <a href=\"" + image.pageFile +
           "\">掲載ページ</a></li>\n";
  }
  out += "</ul>\n</section>\n";
}

}  // namespace

std::string renderHomePage(const ArchiveContext& context) {
  const ExportDocument& document = context.document;
  // Totals run over every entry and album, not only those placed on pages.
  std::size_t comments = 0, pictures = 0;
  for (const DocumentEntry& entry : document.entries) comments += entry.comments.size();
  for (const DocumentAlbum& album : document.albums) pictures += album.pictures.size();

  std::string out;
  beginPage(out, "ホーム");
  out += "<h1>エクスポートした日記とアルバム</h1>\n";
  // The export time line appears only when it is set.
  if (!context.exportedAt.empty()) {
    out += "<p class=\"lead\">" + context.exportedAt + " にエクスポートしたデータです。</p>\n";
  }
  // An incomplete document still renders, with a notice that only the written part is shown.
  if (!document.complete) {
    out +=
        "<p class=\"notice\">このエクスポートは途中で終わっています。"
        "書き出せた分だけを表示しています。</p>\n";
  }
  out += "<ul class=\"counts\">";
  appendCount(out, document.entries.size(), "日記", "件");
  appendCount(out, comments, "コメント", "件");
  appendCount(out, document.albums.size(), "アルバム", "冊");
  appendCount(out, pictures, "写真", "枚");
  out += "</ul>\n";
  appendDiaryIndex(out, context.plan);
  out += "<section class=\"album-index\">\n<h2>アルバム</h2>\n<p><a class=\"index-link\" href=\"";
  out += kAlbumsFile;
  out += "\">すべてのアルバムの一覧</a> " + std::to_string(document.albums.size()) +
         "冊</p>\n</section>\n";
  appendMissingImages(out, context);
  endPage(out);
  return out;
}

}  // namespace mirebay
