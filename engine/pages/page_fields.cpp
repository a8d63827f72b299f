#include "pages/page_fields.h"

#include <algorithm>
#include <optional>

#include "model/export_error.h"
#include "model/links.h"
#include "model/records.h"
#include "pages/markup_tags.h"
#include "text/ascii.h"
#include "text/message_text.h"

namespace mirebay {

namespace {

// Calls visit(line) for each LF-delimited line of text that holds marker, in order, until it
// returns false.
template <typename Visit>
void forEachMarkedLine(std::string_view text, std::string_view marker, Visit visit) {
  std::size_t searchFrom = 0;
  while (searchFrom < text.size()) {
    const std::size_t at = findAsciiCaseless(text, marker, searchFrom);
    if (at == std::string_view::npos) return;
    const std::size_t previousBreak = text.rfind('\n', at);
    const std::size_t lineStart = previousBreak == std::string_view::npos ? 0 : previousBreak + 1;
    const std::size_t lineEnd = std::min(text.find('\n', at), text.size());
    if (!visit(text.substr(lineStart, lineEnd - lineStart))) return;
    searchFrom = lineEnd + 1;
  }
}

}  // namespace

std::string pageName(std::string_view pageKind, const std::string& pageUrl) {
  std::string name(pageKind);
  if (!pageUrl.empty()) name.append(" ").append(forMessage(pageUrl));
  return name;
}

const Match& requireField(const Match& match, const std::string& pageUrl, std::string_view pageKind,
                          std::string_view field, std::string_view expected) {
  if (match.success()) return match;
  std::string message = pageName(pageKind, pageUrl);
  message.append(": field \"").append(field).append("\" not found (expected ");
  message.append(expected).append(")");
  throw ExportError(message, FailureKind::PageField);
}

Match firstMatchOnLines(const Pattern& pattern, std::string_view text, std::string_view marker,
                        std::string_view where) {
  Match first;
  forEachMarkedLine(text, marker, [&](std::string_view line) {
    first = pattern.match(line, where);
    return !first.success();
  });
  return first;
}

std::vector<Match> matchesOnLines(const Pattern& pattern, std::string_view text,
                                  std::string_view marker, std::string_view where) {
  std::vector<Match> matches;
  forEachMarkedLine(text, marker, [&](std::string_view line) {
    for (Match& match : pattern.matches(line, where)) matches.push_back(std::move(match));
    return true;
  });
  return matches;
}

bool linksToAction(std::string_view text, std::string_view action) {
  const std::string parameter = "a=" + std::string(action);
  bool found = false;
  forEachTag(text, [&](const MarkupTag& tag) {
    const std::optional<std::string_view> href =
        tag.end || !tag.is("a") ? std::nullopt : tag.attribute("href");
    if (!href) return true;
    const std::string link = unescapeAmp(std::string(*href));
    const std::size_t query = link.find('?');
    if (query == std::string::npos) return true;
    std::string_view rest = std::string_view(link).substr(query + 1);
    rest = rest.substr(0, rest.find('#'));
    while (!found && !rest.empty()) {
      const std::size_t split = rest.find('&');
      found = rest.substr(0, split) == parameter;
      rest = split == std::string_view::npos ? std::string_view() : rest.substr(split + 1);
    }
    return !found;
  });
  return found;
}

std::string cleanImageUrl(const std::string& baseUrl, const std::string& source) {
  static const Pattern sizeParameters(R"re(&w=\d+&h=\d+)re", PatternOptions::CaselessMultiLine);
  return resolveUrl(baseUrl, sizeParameters.replaceAll(unescapeAmp(source)));
}

std::vector<std::string> collectLinks(const Pattern& pattern, const std::string& pageUrl,
                                      const std::string& text, std::string_view where) {
  std::vector<std::string> links;
  for (const Match& match : pattern.matches(text, where))
    links.push_back(resolveUrl(pageUrl, unescapeAmp(match.group(1))));
  return links;
}

}  // namespace mirebay
