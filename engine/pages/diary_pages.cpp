#include "pages/diary_pages.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "model/links.h"
#include "model/records.h"
#include "pages/page_fields.h"
#include "pages/page_markup.h"
#include "text/ascii.h"

namespace mirebay {

namespace {

constexpr std::string_view kEditPage = "diary edit page";
constexpr std::string_view kViewPage = "diary view page";
constexpr std::string_view kCommentPage = "diary comment page";

Visibility diaryPublicFlag(std::string_view value) {
  if (equalsAsciiCaseless(value, "public")) return Visibility::Public;
  if (equalsAsciiCaseless(value, "friend")) return Visibility::Friend;
  return Visibility::Private;
}

// The pieces of an element's content between its line breaks ("br" tags), as shown, each with
// whether only text stands in it.
struct ShownLine {
  std::string text;
  bool plain = true;
};
std::vector<ShownLine> shownLines(const PageMarkup& page, std::size_t open, std::size_t close) {
  std::vector<ShownLine> lines(1);
  std::size_t lineStart = open;
  const std::size_t last = std::min(close, page.size());
  for (std::size_t tag = open + 1; tag < last; ++tag) {
    if (!page.isStart(tag, "br")) {
      lines.back().plain = false;
      continue;
    }
    lines.back().text = page.shownText(lineStart, tag);
    lines.emplace_back();
    lineStart = tag;
  }
  lines.back().text = page.shownText(lineStart, close);
  return lines;
}

// The date and time a "dt" shows as "Y年<br />M月D日<br />h:mm", then nothing (an entry) or a
// further line (a comment); nullopt when it shows something else.
std::optional<DateTime> shownTime(const PageMarkup& page, std::size_t dt, bool furtherLine,
                                  std::string_view where) {
  const std::vector<ShownLine> lines = shownLines(page, dt, page.elementEnd(dt));
  if (furtherLine ? lines.size() < 4 : lines.size() != 3) return std::nullopt;
  for (std::size_t i = 0; i < 3; ++i)
    if (!lines[i].plain) return std::nullopt;
  const std::vector<std::string_view> year = readNumbers(lines[0].text, "#年");
  const std::vector<std::string_view> day = readNumbers(lines[1].text, "#月#日");
  const std::vector<std::string_view> time = readNumbers(lines[2].text, "#:#");
  if (year.empty() || day.empty() || time.empty()) return std::nullopt;
  return makeDateTime(year[0], day[0], day[1], time[0], time[1], where);
}

}  // namespace

void parseDiaryEdit(const std::string& editUrl, const std::string& text, DiaryEntry& data) {
  const PageMarkup page(text);
  std::optional<std::string_view> subject, body, category, visibility;
  data.images.clear();
  for (std::size_t tag = 0; tag < page.size(); ++tag) {
    if (page.isStart(tag, "input")) {
      const std::string_view value = page.attribute(tag, "value").value_or("");
      if (!subject && page.attributeIs(tag, "name", "subject")) subject = value;
      if (!category && page.attributeIs(tag, "id", "category")) category = value;
      if (!visibility && page.attributeIs(tag, "type", "radio") && page.attribute(tag, "checked"))
        visibility = value;
    } else if (!body && page.isStart(tag, "textarea") &&
               page.attributeIs(tag, "id", "mce_editor_textarea")) {
      // The editor's text is the element's whole content, markup and entities as written.
      if (const std::size_t close = page.findEnd(tag + 1, "textarea"); close != PageMarkup::npos)
        body = page.between(tag, close);
    } else if (page.isStart(tag, "a")) {
      const std::optional<std::string_view> href = page.attribute(tag, "href");
      if (href && findAsciiCaseless(*href, "filename=") != std::string_view::npos)
        data.images.push_back(linkFrom(editUrl, *href));
    }
  }
  if (!subject)
    missingField(editUrl, kEditPage, "subject", R"(<input … name="subject" value="…">)");
  if (!body)
    missingField(editUrl, kEditPage, "body",
                 R"(<textarea … id="mce_editor_textarea" …>…</textarea>)");
  if (!category)
    missingField(editUrl, kEditPage, "category", R"(<input … id="category" … value="…">)");
  if (!visibility)
    missingField(editUrl, kEditPage, "visibility",
                 R"(<input … type="radio" … value="…" … checked="checked" …>)");
  data.subject = *subject;
  data.body = *body;
  data.category = *category;
  data.visibility = diaryPublicFlag(*visibility);
}

std::string diaryViewUrl(const std::string& editUrl) {
  static constexpr std::string_view editPage = "page_h_diary_edit";
  static constexpr std::string_view viewPage = "page_fh_diary";
  std::string viewUrl;
  std::size_t start = 0;
  for (std::size_t found; (found = editUrl.find(editPage, start)) != std::string::npos;
       start = found + editPage.size()) {
    viewUrl.append(editUrl, start, found - start).append(viewPage);
  }
  return viewUrl.append(editUrl, start);
}

DateTime parseDiaryDate(const std::string& viewUrl, const std::string& text) {
  const PageMarkup page(text);
  const std::string where = pageName(kViewPage, viewUrl);
  for (std::size_t dt = page.findStart(0, "dt"); dt != PageMarkup::npos;
       dt = page.findStart(dt + 1, "dt"))
    if (const std::optional<DateTime> time = shownTime(page, dt, false, where)) return *time;
  missingField(viewUrl, kViewPage, "entry time", "<dt>YYYY年<br />M月D日<br />h:mm</dt>");
}

DiaryCommentPage parseDiaryComments(const std::string& pageUrl, const std::string& text) {
  const PageMarkup page(text);
  const std::string where = pageName(kCommentPage, pageUrl);
  DiaryCommentPage result;
  // Comments above the comment script are not part of the list.
  std::size_t section = 0;
  while (section < page.size() && !(page.isStart(section, "script") &&
                                    (page.attributeIs(section, "src", "./js/comment.js") ||
                                     page.attributeIs(section, "src", "js/comment.js"))))
    ++section;
  // Each comment's fields come from its own block, from its "<dl>" to its "</dl>" or the next
  // block: a deleted comment, whose block has no text paragraph, gives nothing, and never the
  // fields of the comment after it.
  for (std::size_t dl = page.findStart(section, "dl"); dl != PageMarkup::npos;) {
    const std::size_t nextBlock = page.findStart(dl + 1, "dl");
    const std::size_t end = std::min(page.findEnd(dl + 1, "dl", nextBlock), nextBlock);
    const std::size_t dt = dl + 1;
    std::optional<DateTime> date;
    if (page.isStart(dt, "dt")) date = shownTime(page, dt, true, where);
    const std::size_t block = dl;
    dl = nextBlock;
    if (!date) continue;
    // What the block shows, so that a page showing the same comments again can be told.
    std::string& shown = result.blocks.emplace_back(page.shownText(block, end));

    const std::size_t heading = page.findStart(page.elementEnd(dt), "p", end);
    if (heading == PageMarkup::npos || !page.hasClass(heading, "heading")) continue;
    // A heading left open ends at the body's paragraph, which it cannot hold.
    const std::size_t closed = page.elementEnd(heading);
    const std::size_t headingEnd =
        closed < end && page.isEnd(closed, "p") ? closed : page.paragraphEnd(heading, end);
    std::size_t body = headingEnd;
    while ((body = page.findStart(body, "p", end)) != PageMarkup::npos &&
           !page.hasClass(body, "text"))
      ++body;
    if (body == PageMarkup::npos) continue;
    const std::size_t bodyEnd = page.writtenParagraphEnd(body, end);

    DiaryComment& comment = result.comments.emplace_back();
    comment.date = *date;
    // The member's name is the heading's link; a member who has left is named by text alone.
    const std::size_t link = page.findStart(heading + 1, "a", headingEnd);
    const std::size_t linkEnd =
        link == PageMarkup::npos ? PageMarkup::npos : page.findEnd(link + 1, "a", headingEnd);
    comment.name = linkEnd == PageMarkup::npos ? page.shownText(heading, headingEnd)
                                               : std::string(page.between(link, linkEnd));
    comment.body = page.between(body, bodyEnd);
    for (std::size_t list = page.findStart(headingEnd, "ul", body); list != PageMarkup::npos;
         list = page.findStart(list + 1, "ul", body)) {
      if (!page.hasClass(list, "photo")) continue;
      const std::size_t listEnd = std::min(page.findEnd(list + 1, "ul", body), body);
      for (std::size_t photo = page.findStart(list + 1, "a", listEnd); photo != PageMarkup::npos;
           photo = page.findStart(photo + 1, "a", listEnd)) {
        const std::optional<std::string_view> href = page.attribute(photo, "href");
        if (href && page.attributeIs(photo, "target", "_blank"))
          comment.images.push_back(linkFrom(pageUrl, *href));
      }
      for (const std::string& image : comment.images) shown.append("\n").append(image);
      break;
    }
  }
  return result;
}

}  // namespace mirebay
