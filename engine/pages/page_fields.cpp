/*
 * Holds helpers the page extractors share. They turn written hrefs and image sources into absolute
 * addresses, and they name a page in error messages. They raise the ExportError for a missing
 * field or for a page of the wrong kind. They also read the numbers of a date shown in a fixed
 * form. linksToAction walks the raw text with forEachTag, while linksShowing works on an already
 * parsed PageMarkup and compares each link's shown text.
 */
#include "pages/page_fields.h"

#include <algorithm>
#include <optional>

#include "model/export_error.h"
#include "model/links.h"
#include "model/records.h"
#include "pages/markup_tags.h"
#include "pages/page_markup.h"
#include "text/ascii.h"
#include "text/message_text.h"
#include "text/pattern.h"
#include "text/url_parts.h"

namespace mirebay {

namespace {

// An address as a page writes it in an attribute, as a browser's URL parser takes it: white space
// around it, and tabs and line breaks within it, are no part of it; "&amp;" stands for "&".
std::string addressOf(std::string_view written) {
  std::string address;
  // Form feed is trimmed at the ends but kept inside; within the address only tab, LF and CR are
  // dropped.
  for (const char c : trimmedOf(written, " \t\n\r\f"))
    if (c != '\t' && c != '\n' && c != '\r') address += c;
  return unescapeAmp(address);
}

}  // namespace

std::string pageName(std::string_view pageKind, const std::string& pageUrl) {
  std::string name(pageKind);
  // An empty URL leaves just the kind, such as "month page".
  if (!pageUrl.empty()) name.append(" ").append(forMessage(pageUrl));
  return name;
}

void missingField(const std::string& pageUrl, std::string_view pageKind, std::string_view field,
                  std::string_view expected) {
  std::string message = pageName(pageKind, pageUrl);
  message.append(": field \"").append(field).append("\" not found (expected ");
  message.append(expected).append(")");
  throw ExportError(message, FailureKind::PageField);
}

std::vector<std::string_view> readNumbers(std::string_view text, std::string_view format) {
  std::vector<std::string_view> numbers;
  // Each format byte must consume at least one byte of text, or the whole read fails. With format
  // "#:#", "12:05" gives {"12", "05"}, while "12:" (no digits) and "12:05x" (text left over) give
  // empty. Multibyte characters in the format match byte by byte.
  for (const char expected : format) {
    std::size_t length = 0;
    if (expected == '#') {
      while (length < text.size() && isAsciiDigit(text[length])) ++length;
      if (length > 0) numbers.push_back(text.substr(0, length));
    } else if (expected == ' ') {
      while (length < text.size() && isAsciiWhitespace(text[length])) ++length;
    } else if (!text.empty() && text.front() == expected) {
      length = 1;
    }
    if (length == 0) return {};
    text.remove_prefix(length);
  }
  // The returned views point into text, which must outlive them.
  return text.empty() ? numbers : std::vector<std::string_view>{};
}

void requireListPage(const SiteList& list, const std::string& pageUrl, const std::string& text,
                     bool showsItems) {
  // Either an item or the navigation link is enough to accept the page.
  if (showsItems || linksToAction(text, list.action)) return;
  std::string message = pageName(list.pageKind, pageUrl);
  message.append(" is not ").append(list.name).append(": it holds neither ").append(list.item);
  message.append(" nor the site's link to its list (a=").append(list.action);
  message.append(
      "). The site answered with a page of another kind, such as a sign-in step: sign in "
      "again");
  throw ExportError(message, FailureKind::SignedOut);
}

bool linksToAction(std::string_view text, std::string_view action) {
  const std::string parameter = "a=" + std::string(action);
  bool found = false;
  forEachTag(text, [&](const MarkupTag& tag) {
    const std::optional<std::string_view> href =
        tag.end || !tag.is("a") ? std::nullopt : tag.attribute("href");
    if (!href) return true;
    found = queryHasField(unescapeAmp(std::string(*href)), parameter);
    // found is set again for each link, but returning !found stops the walk at the first link with
    // the field, so it stays true.
    return !found;
  });
  return found;
}

std::string cleanImageUrl(const std::string& baseUrl, const std::string& source) {
  // Compiled once, on the first call. Because addressOf decodes "&amp;" first,
  // "img?id=3&amp;w=80&amp;h=60" becomes "img?id=3" before it is resolved.
  static const Pattern sizeParameters(R"re(&w=\d+&h=\d+)re", PatternOptions::CaselessMultiLine);
  return resolveUrl(baseUrl, sizeParameters.replaceAll(addressOf(source)));
}

std::string linkFrom(const std::string& pageUrl, std::string_view href) {
  return resolveUrl(pageUrl, addressOf(href));
}

std::vector<std::string> linksShowing(const PageMarkup& page, const std::string& pageUrl,
                                      std::string_view label) {
  std::vector<std::string> links;
  for (std::size_t tag = page.findStart(0, "a"); tag != PageMarkup::npos;
       tag = page.findStart(tag + 1, "a")) {
    const std::optional<std::string_view> href = page.attribute(tag, "href");
    // The shown text runs to the link's elementEnd: the next "a" tag of either kind, or the end of
    // the page when there is none. It is trimmed and must equal label exactly.
    if (href && page.shownText(tag, page.elementEnd(tag)) == label)
      links.push_back(linkFrom(pageUrl, *href));
  }
  return links;
}

}  // namespace mirebay
