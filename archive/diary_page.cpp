/*
 * Renders a diary page from ArchiveEntry records: between two pagers, each entry of the page
 * becomes an article with its subject, date, category, visibility badge, sanitized body, gallery
 * and comments. Dates arrive as createdAt strings and are parsed here, and anchors are built from
 * each entry's position in the document.
 */
#include "archive/archive_pages.h"
#include "archive/html_text.h"
#include "archive/local_date.h"
#include "archive/markup_sanitizer.h"
#include "archive/page_frame.h"

namespace mirebay {

namespace {

void appendDate(std::string& out, const std::string& createdAt) {
  // A parsable date becomes a <time> with a machine-readable datetime attribute and Japanese text.
  // An unparsable, non-empty string is shown escaped as written. An empty one writes nothing.
  if (auto date = parseLocalDate(createdAt)) {
    out += "<time datetime=\"" + formatMachineDateTime(*date) + "\">" +
           formatJapaneseDateTime(*date) + "</time>";
  } else if (!createdAt.empty()) {
    out += "<span class=\"date\">" + plainTextHtml(createdAt) + "</span>";
  }
}

void appendGallery(std::string& out, const ArchiveContext& context,
                   const std::vector<std::string>& images, const std::string& pageFile) {
  if (images.empty()) return;
  out += "<div class=\"gallery\">";
  // Each image is rendered with the page file it appears on.
  for (const std::string& name : images) out += context.images.html(name, pageFile);
  out += "</div>\n";
}

void appendComment(std::string& out, const ArchiveContext& context, const ArchiveComment& comment,
                   const std::string& pageFile) {
  out += "<div class=\"comment\">\n<p class=\"meta\"><span class=\"name\">";
  // A comment without a name gets a placeholder instead of an empty span.
  out += comment.name.empty() ? std::string("(名前なし)") : plainTextHtml(comment.name);
  out += "</span>";
  appendDate(out, comment.createdAt);
  out += "</p>\n<div class=\"text\">" + sanitizeMarkup(comment.body) + "</div>\n";
  appendGallery(out, context, comment.images, pageFile);
  out += "</div>\n";
}

void appendEntry(std::string& out, const ArchiveContext& context, std::size_t index,
                 const std::string& pageFile) {
  const ArchiveEntry& entry = context.document.entries[index];
  // The id is the 1-based position in document.entries, e.g. index 0 gives "entry-1", so it does
  // not depend on the page the entry lands on.
  out += "<article class=\"entry\" id=\"entry-" + std::to_string(index + 1) + "\">\n<h2>";
  // An empty subject shows as "(無題)".
  out += entry.subject.empty() ? std::string("(無題)") : plainTextHtml(entry.subject);
  out += "</h2>\n<p class=\"meta\">";
  appendDate(out, entry.createdAt);
  if (!entry.category.empty()) {
    out += "<span class=\"category\">" + plainTextHtml(entry.category) + "</span>";
  }
  out += visibilityBadge(entry.flag);
  out += "</p>\n<div class=\"text\">" + sanitizeMarkup(entry.body) + "</div>\n";
  appendGallery(out, context, entry.images, pageFile);
  // The section appears only when there are comments; its heading carries their number.
  if (!entry.comments.empty()) {
    out += "<section class=\"comments\">\n<h3>コメント " + std::to_string(entry.comments.size()) +
           "件</h3>\n";
    for (const ArchiveComment& comment : entry.comments) {
      appendComment(out, context, comment, pageFile);
    }
    out += "</section>\n";
  }
  out += "</article>\n";
}

}  // namespace

std::string renderDiaryPage(const ArchiveContext& context, std::size_t pageIndex) {
  const std::vector<DiaryPage>& pages = context.plan.diaryPages;
  const DiaryPage& page = pages[pageIndex];
  std::optional<PageLink> previous, next;
  // The pager follows diaryPages order. The first page has no previous link, and the last has no
  // next.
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
  // Entries appear in the order page.entries lists them.
  for (std::size_t index : page.entries) appendEntry(out, context, index, page.fileName);
  appendPager(out, previous, home, next);
  endPage(out);
  return out;
}

}  // namespace mirebay
