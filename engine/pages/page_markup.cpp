/*
 * Indexes a page's tags once and answers questions about its elements from that index. Each kept
 * tag is stored as offsets into the text plus its name length and its kind. Names, attributes and
 * the text between tags are read back from the text on demand. Callers work with tag indexes:
 * findStart and findEnd locate tags; elementEnd, paragraphEnd and writtenParagraphEnd find where
 * an element ends by browser rules; between and shownText read what lies between two indexes. Tags
 * inside template elements are left out of the index.
 */
#include "pages/page_markup.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "model/export_error.h"
#include "pages/markup_tags.h"
#include "text/ascii.h"

namespace mirebay {

namespace {

constexpr std::string_view kSpace = " \t\n\r\f";

// Elements whose content a browser does not show as text.
bool hidesItsText(std::string_view name) {
  return equalsAsciiCaseless(name, "script") || equalsAsciiCaseless(name, "style");
}

// source with its comments taken out.
void appendWithoutComments(std::string& out, std::string_view source) {
  std::size_t at = 0;
  while (at < source.size()) {
    const std::size_t open = source.find("<!--", at);
    if (open == std::string_view::npos) break;
    out.append(source.substr(at, open - at));
    const std::size_t close = source.find("-->", open + 4);
    // An unclosed "<!--" drops everything after it.
    at = close == std::string_view::npos ? source.size() : close + 3;
  }
  if (at < source.size()) out.append(source.substr(at));
}

// Start tags before which a browser closes an open paragraph: the blocks a paragraph cannot hold,
// and the cells, rows and table parts that end the cell around it.
constexpr std::string_view kClosesParagraph[] = {
    "address",    "article", "aside",  "blockquote", "caption",   "center", "col",     "colgroup",
    "dd",         "details", "dialog", "dir",        "div",       "dl",     "dt",      "fieldset",
    "figcaption", "figure",  "footer", "form",       "h1",        "h2",     "h3",      "h4",
    "h5",         "h6",      "header", "hgroup",     "hr",        "li",     "listing", "main",
    "menu",       "nav",     "ol",     "p",          "plaintext", "pre",    "search",  "section",
    "summary",    "table",   "tbody",  "td",         "tfoot",     "th",     "thead",   "tr",
    "ul",         "xmp"};
// Elements a paragraph may hold whose end tags would otherwise end the element around it.
constexpr std::string_view kHeldContainers[] = {"applet", "button", "marquee", "object"};
// Besides the blocks' own, the end tags that close an element around a paragraph, and so the
// paragraph.
constexpr std::string_view kEndsAroundParagraph[] = {"body",   "html",    "applet",
                                                     "button", "marquee", "object"};

bool isOneOf(std::string_view name, std::span<const std::string_view> names) {
  return std::ranges::any_of(
      names, [&](std::string_view listed) { return equalsAsciiCaseless(name, listed); });
}

}  // namespace

PageMarkup::PageMarkup(std::string_view text) : m_text(text) {
  // Tags hold 32-bit offsets, so a longer text could not be indexed. The size in the message is
  // rounded down to whole MiB.
  if (text.size() > UINT32_MAX)
    throw ExportError("a page of " + std::to_string(text.size() >> 20) +
                      " MiB is larger than a page can be read");
  // One allocation for the tags of even a large page, instead of a copy at every doubling.
  m_tags.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '<')));
  int templateDepth = 0;
  forEachTag(text, [&](const MarkupTag& tag) {
    // Template content is markup a browser keeps aside, never shown as the page.
    if (tag.is("template")) {
      // An end tag with no open template is ignored, so the depth never goes negative. Template
      // tags themselves are never kept, so "<template><p></template><p>" keeps only the second p.
      templateDepth += tag.end ? (templateDepth > 0 ? -1 : 0) : 1;
      return true;
    }
    if (templateDepth > 0) return true;
    Tag& kept = m_tags.emplace_back();
    kept.begin = static_cast<std::uint32_t>(tag.begin);
    kept.finish = static_cast<std::uint32_t>(tag.finish);
    // The name is not stored; nameOf reads it back from the text using begin and nameLength.
    kept.nameLength = static_cast<std::uint32_t>(tag.name.size());
    kept.end = tag.end;
    return true;
  });
}

bool PageMarkup::isStart(std::size_t tag, std::string_view name) const {
  // Out-of-range indexes, npos included, give false instead of failing, so results of findStart
  // and findEnd can be passed straight in.
  return tag < m_tags.size() && !m_tags[tag].end && equalsAsciiCaseless(nameOf(m_tags[tag]), name);
}

bool PageMarkup::isEnd(std::size_t tag, std::string_view name) const {
  return tag < m_tags.size() && m_tags[tag].end && equalsAsciiCaseless(nameOf(m_tags[tag]), name);
}

std::optional<std::string_view> PageMarkup::attribute(std::size_t tag,
                                                      std::string_view name) const {
  // Unlike isStart, this does no bounds check: tag must be a valid index.
  const Tag& kept = m_tags[tag];
  const std::size_t attributes = nameStart(kept) + kept.nameLength;
  return attributeIn(m_text.substr(attributes, kept.finish - 1 - attributes), name);
}

bool PageMarkup::attributeIs(std::size_t tag, std::string_view name, std::string_view value) const {
  const std::optional<std::string_view> found = attribute(tag, name);
  // The value is trimmed of white space and compared without case, so class=" Main " matches
  // "main".
  return found && equalsAsciiCaseless(trimmedOf(*found, kSpace), value);
}

bool PageMarkup::hasClass(std::size_t tag, std::string_view className) const {
  // A missing class attribute reads as having no classes.
  std::string_view classes = attribute(tag, "class").value_or("");
  while (!classes.empty()) {
    const std::size_t start = classes.find_first_not_of(kSpace);
    if (start == std::string_view::npos) break;
    classes.remove_prefix(start);
    const std::size_t end = std::min(classes.find_first_of(kSpace), classes.size());
    // Classes are white-space-separated words compared without case: class="post  Title" has
    // "title".
    if (equalsAsciiCaseless(classes.substr(0, end), className)) return true;
    classes.remove_prefix(end);
  }
  return false;
}

std::size_t PageMarkup::findStart(std::size_t from, std::string_view name,
                                  std::size_t limit) const {
  // limit bounds the scan, and npos comes back when no tag matches before it.
  for (std::size_t tag = from; tag < std::min(limit, m_tags.size()); ++tag)
    if (isStart(tag, name)) return tag;
  return npos;
}

std::size_t PageMarkup::findEnd(std::size_t from, std::string_view name, std::size_t limit) const {
  for (std::size_t tag = from; tag < std::min(limit, m_tags.size()); ++tag)
    if (isEnd(tag, name)) return tag;
  return npos;
}

std::size_t PageMarkup::elementEnd(std::size_t tag) const {
  // For these elements, a later tag of the same name, start or end, ends them; the next li start
  // tag, for example, closes an open li.
  static constexpr std::string_view kUnnested[] = {"a", "p", "li", "dt", "dd", "td", "th", "tr"};
  static constexpr std::string_view kDefinitionParts[] = {"dt", "dd"};
  const std::string_view name = nameOf(m_tags[tag]);
  const bool closedByItself = isOneOf(name, kUnnested);
  const bool definitionPart = isOneOf(name, kDefinitionParts);
  // Nesting is not counted: for other elements, the first later end tag of the same name is taken.
  // npos comes back when there is none.
  for (std::size_t later = tag + 1; later < m_tags.size(); ++later) {
    // A dt or dd also ends at the next dt or dd start tag, as in "<dt>term<dd>meaning".
    if (definitionPart && !m_tags[later].end && isOneOf(nameOf(m_tags[later]), kDefinitionParts))
      return later;
    if (!equalsAsciiCaseless(nameOf(m_tags[later]), name)) continue;
    if (m_tags[later].end || closedByItself) return later;
  }
  return npos;
}

std::size_t PageMarkup::writtenParagraphEnd(std::size_t p, std::size_t limit) const {
  const std::size_t closed = findEnd(p + 1, "p", limit);
  // The first "</p>" before limit wins even when a block stands before it. Only without one is the
  // browser's implied end looked for.
  return closed < limit && isEnd(closed, "p") ? closed : paragraphEnd(p, limit);
}

std::size_t PageMarkup::paragraphEnd(std::size_t p, std::size_t limit) const {
  // Within an element the paragraph holds, blocks belong to that element.
  std::size_t heldDepth = 0;
  const std::size_t last = std::min(limit, m_tags.size());
  // The index returned is that of the tag that ends the paragraph, which is not part of it.
  for (std::size_t later = p + 1; later < last; ++later) {
    const std::string_view name = nameOf(m_tags[later]);
    if (!m_tags[later].end) {
      // In "<p>a<button><p>b</button>c<h2>" the inner p is held by the button and does not end the
      // paragraph; the h2 does.
      if (isOneOf(name, kHeldContainers))
        ++heldDepth;
      else if (heldDepth == 0 && isOneOf(name, kClosesParagraph))
        return later;
      continue;
    }
    // A held container's end tag at depth zero falls through, and since it is in
    // kEndsAroundParagraph, it ends the paragraph.
    if (heldDepth > 0 && isOneOf(name, kHeldContainers)) {
      --heldDepth;
      continue;
    }
    // A block's end tag ends the element around the paragraph (one that closes nothing is taken
    // as such too); the void ones have no element to end.
    const bool isVoid = equalsAsciiCaseless(name, "hr") || equalsAsciiCaseless(name, "col");
    if ((isOneOf(name, kClosesParagraph) && !isVoid) || isOneOf(name, kEndsAroundParagraph))
      return later;
  }
  // Reaching limit means the paragraph runs up to it. Running past the last tag gives npos,
  // meaning it runs to the end of the page.
  return last < m_tags.size() ? last : npos;
}

std::string_view PageMarkup::between(std::size_t open, std::size_t close) const {
  const std::size_t start = m_tags[open].finish;
  // A close past the last tag, npos included, takes the text to its end.
  const std::size_t end = close < m_tags.size() ? m_tags[close].begin : m_text.size();
  return m_text.substr(start, end - start);
}

std::string PageMarkup::shownText(std::size_t open, std::size_t close) const {
  std::string shown;
  const std::size_t last = std::min(close, m_tags.size());
  for (std::size_t tag = open; tag < last; ++tag) {
    // For script and style, only the content after the start tag is dropped; text after their end
    // tag counts. Character references stay as written.
    if (m_tags[tag].end || !hidesItsText(nameOf(m_tags[tag])))
      appendWithoutComments(shown, between(tag, tag + 1 < m_tags.size() ? tag + 1 : npos));
  }
  return std::string(trimmedOf(shown, kSpace));
}

bool PageMarkup::onlySpaceBetween(std::size_t open, std::size_t close) const {
  // An empty gap counts as only space.
  return between(open, close).find_first_not_of(kSpace) == std::string_view::npos;
}

std::string_view trimmedOfLineBreaks(std::string_view text) {
  // Only the blank lines around the text are removed; spaces on the text's own first and last line
  // stay. "\n  hi  \n" gives "  hi  ".
  const std::size_t start = text.find_first_not_of(kSpace);
  const std::size_t leadingBreak = text.substr(0, start).find_last_of("\r\n");
  if (leadingBreak != std::string_view::npos) text.remove_prefix(leadingBreak + 1);
  const std::size_t end = text.find_last_not_of(kSpace);
  // For text of only white space, end is npos and trailing becomes 0, so what follows the last
  // line break is kept: "  \n  " gives "  ".
  const std::size_t trailing = end == std::string_view::npos ? 0 : end + 1;
  const std::size_t trailingBreak = text.find_first_of("\r\n", trailing);
  if (trailingBreak != std::string_view::npos) text.remove_suffix(text.size() - trailingBreak);
  return text;
}

}  // namespace mirebay
