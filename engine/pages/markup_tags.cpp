/*
 * Finds the start and end tags of a page's markup in one forward pass, without building a tree.
 * forEachTag hands each tag to a visitor as a MarkupTag made of views into the text.
 * readAttributes serves two callers: forEachTag uses it to find each tag's closing ">", so a ">"
 * inside a quoted value does not end the tag, and attributeIn uses it to read an attribute only
 * when one is asked for. Every view points into the caller's text, which must outlive the tags and
 * values taken from it.
 */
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

// Reads the attributes of a tag from at (just after its name) up to its ">" or the end of text,
// calling visit(name, value) for each until it returns false. Returns the position of the ">",
// or npos when the text ends first (a tag left open) or visit stopped.
template <typename Visit>
std::size_t readAttributes(std::string_view text, std::size_t at, const Visit& visit) {
  while (at < text.size()) {
    const char c = text[at];
    if (c == '>') return at;
    if (isAsciiWhitespace(c) || c == '/') {
      ++at;
      continue;
    }
    const std::size_t nameStart = at;
    // A name takes at least one byte, including an "=" when that comes first, so each turn of the
    // loop moves on. In 'href = "x" hidden>' the names are href (value x) and hidden (empty
    // value).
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
        // An unclosed quote leaves the tag open to the end of the text.
        if (close == npos) return npos;
        value = text.substr(at + 1, close - at - 1);
        at = close + 1;
      } else {
        // An unquoted value may hold "/"; it stops only at white space or ">".
        const std::size_t valueStart = at;
        while (at < text.size() && !isAsciiWhitespace(text[at]) && text[at] != '>') ++at;
        value = text.substr(valueStart, at - valueStart);
      }
    }
    if (!visit(name, value)) return npos;
  }
  return npos;
}

}  // namespace

bool MarkupTag::is(std::string_view tagName) const {
  return equalsAsciiCaseless(name, tagName);
}

std::optional<std::string_view> MarkupTag::attribute(std::string_view attributeName) const {
  return attributeIn(attributes, attributeName);
}

std::optional<std::string_view> attributeIn(std::string_view attributes,
                                            std::string_view attributeName) {
  std::optional<std::string_view> found;
  readAttributes(attributes, 0, [&](std::string_view name, std::string_view value) {
    if (equalsAsciiCaseless(name, attributeName)) found = value;
    // Stopping at the first match keeps the first of duplicate attributes.
    return !found;
  });
  return found;
}

void forEachTag(std::string_view text, const std::function<bool(const MarkupTag&)>& visit) {
  std::size_t at = 0;
  // One object is refilled for every tag, so a visitor that keeps the reference sees the fields of
  // later tags.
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
        // A "<" followed by a space or a digit, as in "a < b", is text, and the scan moves on by
        // one byte.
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
    // The parser visits nothing here and only finds the ">", honouring quotes. npos means the tag
    // never closes, so nothing after it is read as a tag.
    const std::size_t close =
        readAttributes(text, nameEnd, [](std::string_view, std::string_view) { return true; });
    if (close == npos) return;
    tag.name = text.substr(nameStart, nameEnd - nameStart);
    tag.end = end;
    tag.attributes = text.substr(nameEnd, close - nameEnd);
    tag.begin = at;
    tag.finish = close + 1;
    if (!visit(tag)) return;
    at = tag.finish;
    if (end) continue;
    // After plaintext, nothing more is markup.
    if (tag.is("plaintext")) return;
    for (std::string_view element : kTextElements) {
      if (!tag.is(element)) continue;
      // The search resumes at the end tag's "<", which the next turn reads as an ordinary end tag.
      // Without one, the rest of the text is the element's content.
      at = findAsciiCaseless(text, "</" + std::string(element), at);
      if (at == npos) return;
      break;
    }
  }
}

}  // namespace mirebay
