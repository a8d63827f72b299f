#include "pages/markup_tags.h"

#include <array>
#include <string>

#include "text/ascii.h"

namespace mirebay {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// Elements whose content is text up to their end tag; after plaintext everything is.
constexpr std::array<std::string_view, 8> kTextElements = {
    "textarea", "title", "script", "style", "xmp", "iframe", "noembed", "noframes"};

// Reads the attributes of a tag from at (just after its name) to its ">"; returns the position
// after the ">", or npos when the tag is left open.
std::size_t readAttributes(std::string_view text, std::size_t at, MarkupTag& tag) {
  while (at < text.size()) {
    const char c = text[at];
    if (c == '>') return at + 1;
    if (isAsciiWhitespace(c) || c == '/') {
      ++at;
      continue;
    }
    const std::size_t nameStart = at;
    while (at < text.size() && !isAsciiWhitespace(text[at]) && text[at] != '/' && text[at] != '>' &&
           (text[at] != '=' || at == nameStart))
      ++at;
    const std::string_view name = text.substr(nameStart, at - nameStart);
    while (at < text.size() && isAsciiWhitespace(text[at])) ++at;
    std::string_view value;
    if (at < text.size() && text[at] == '=') {
      ++at;
      while (at < text.size() && isAsciiWhitespace(text[at])) ++at;
      if (at < text.size() && (text[at] == '"' || text[at] == '\'')) {
        const std::size_t close = text.find(text[at], at + 1);
        if (close == npos) return npos;
        value = text.substr(at + 1, close - at - 1);
        at = close + 1;
      } else {
        const std::size_t valueStart = at;
        while (at < text.size() && !isAsciiWhitespace(text[at]) && text[at] != '>') ++at;
        value = text.substr(valueStart, at - valueStart);
      }
    }
    tag.attributes.emplace_back(name, value);
  }
  return npos;
}

}  // namespace

bool MarkupTag::is(std::string_view tagName) const {
  return equalsAsciiCaseless(name, tagName);
}

std::optional<std::string_view> MarkupTag::attribute(std::string_view attributeName) const {
  for (const auto& [key, value] : attributes)
    if (equalsAsciiCaseless(key, attributeName)) return value;
  return std::nullopt;
}

void forEachTag(std::string_view text, const std::function<bool(const MarkupTag&)>& visit) {
  std::size_t at = 0;
  MarkupTag tag;
  while ((at = text.find('<', at)) != npos) {
    if (text.substr(at, 4) == "<!--") {
      const std::size_t close = text.find("-->", at + 4);
      if (close == npos) return;
      at = close + 3;
      continue;
    }
    const bool end = at + 1 < text.size() && text[at + 1] == '/';
    const std::size_t nameStart = at + (end ? 2 : 1);
    if (nameStart >= text.size()) return;
    if (!isAsciiLetter(text[nameStart])) {
      // A declaration or processing instruction runs to its ">"; any other "<" is text.
      if (text[nameStart] != '!' && text[nameStart] != '?') {
        ++at;
        continue;
      }
      const std::size_t close = text.find('>', nameStart);
      if (close == npos) return;
      at = close + 1;
      continue;
    }
    std::size_t nameEnd = nameStart;
    while (nameEnd < text.size() && !isAsciiWhitespace(text[nameEnd]) && text[nameEnd] != '/' &&
           text[nameEnd] != '>')
      ++nameEnd;
    tag.name = text.substr(nameStart, nameEnd - nameStart);
    tag.end = end;
    tag.attributes.clear();
    const std::size_t after = readAttributes(text, nameEnd, tag);
    if (after == npos) return;
    tag.begin = at;
    tag.finish = after;
    if (!visit(tag)) return;
    at = after;
    if (end) continue;
    if (tag.is("plaintext")) return;
    for (std::string_view element : kTextElements) {
      if (!tag.is(element)) continue;
      at = findAsciiCaseless(text, "</" + std::string(element), at);
      if (at == npos) return;
      break;
    }
  }
}

}  // namespace mirebay
