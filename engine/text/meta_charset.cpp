#include "text/meta_charset.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "text/ascii.h"

namespace mirebay {

namespace {

struct Attribute {
  std::string name;
  std::string value;
};

// Walks the bytes as the prescan does; every read past the end gives none.
class Prescan {
 public:
  explicit Prescan(std::string_view head) : m_head(head) {}

  std::string run();

 private:
  bool atEnd() const { return m_at >= m_head.size(); }
  char current() const { return m_head[m_at]; }
  bool startsHere(std::string_view text) const {
    return startsWithAsciiCaseless(m_head.substr(m_at), text);
  }
  void skipTo(std::string_view any) {
    m_at = std::min(m_head.find_first_of(any, m_at), m_head.size());
  }
  void skipWhitespace() {
    while (!atEnd() && isAsciiWhitespace(current())) ++m_at;
  }
  std::optional<Attribute> attribute();
  std::string metaElement();

  std::string_view m_head;
  std::size_t m_at = 0;
};

// The charset in a meta element's content value ("text/html; charset=shift_jis").
std::string charsetInContent(std::string_view content) {
  for (std::size_t at = 0;;) {
    at = findAsciiCaseless(content, "charset", at);
    if (at == std::string_view::npos) return {};
    at += 7;
    while (at < content.size() && isAsciiWhitespace(content[at])) ++at;
    if (at >= content.size() || content[at] != '=') continue;
    ++at;
    while (at < content.size() && isAsciiWhitespace(content[at])) ++at;
    if (at >= content.size()) return {};
    const char quote = content[at];
    if (quote == '"' || quote == '\'') {
      const std::size_t end = content.find(quote, at + 1);
      if (end == std::string_view::npos) return {};
      return std::string(content.substr(at + 1, end - at - 1));
    }
    std::size_t end = at;
    while (end < content.size() && !isAsciiWhitespace(content[end]) && content[end] != ';') ++end;
    return std::string(content.substr(at, end - at));
  }
}

// One attribute of a tag, its name and value with ASCII capitals in lower case; none at the end
// of the tag.
std::optional<Attribute> Prescan::attribute() {
  while (!atEnd() && (isAsciiWhitespace(current()) || current() == '/')) ++m_at;
  if (atEnd() || current() == '>') return std::nullopt;
  Attribute attribute;
  for (;; ++m_at) {
    if (atEnd()) return std::nullopt;
    const char c = current();
    if (c == '=' && !attribute.name.empty()) break;
    if (isAsciiWhitespace(c)) {
      skipWhitespace();
      if (atEnd()) return std::nullopt;
      if (current() != '=') return attribute;
      break;
    }
    if (c == '/' || c == '>') return attribute;
    attribute.name += foldAscii(c);
  }
  ++m_at;  // past "="
  skipWhitespace();
  if (atEnd()) return std::nullopt;
  if (const char quote = current(); quote == '"' || quote == '\'') {
    for (++m_at; !atEnd(); ++m_at) {
      if (current() == quote) {
        ++m_at;
        return attribute;
      }
      attribute.value += foldAscii(current());
    }
    return std::nullopt;
  }
  if (current() == '>') return attribute;
  for (; !atEnd(); ++m_at) {
    if (isAsciiWhitespace(current()) || current() == '>') return attribute;
    attribute.value += foldAscii(current());
  }
  return std::nullopt;
}

// The charset a meta element declares, or "" when it declares none (then the scan goes on).
std::string Prescan::metaElement() {
  std::vector<std::string> seen;
  bool gotPragma = false;
  std::optional<bool> needPragma;
  std::string charset;
  while (const std::optional<Attribute> found = attribute()) {
    if (std::find(seen.begin(), seen.end(), found->name) != seen.end()) continue;
    seen.push_back(found->name);
    if (found->name == "http-equiv") {
      gotPragma = gotPragma || found->value == "content-type";
    } else if (found->name == "content" && charset.empty()) {
      charset = charsetInContent(found->value);
      if (!charset.empty()) needPragma = true;
    } else if (found->name == "charset") {
      charset = found->value;
      needPragma = false;
    }
  }
  if (!needPragma || (*needPragma && !gotPragma)) return {};
  return std::string(trimmedOf(charset, " \t\n\f\r"));
}

std::string Prescan::run() {
  while (!atEnd()) {
    if (startsHere("<!--")) {
      // To the end of the first "-->" whose "--" comes after "<!".
      const std::size_t end = m_head.find("-->", m_at + 2);
      if (end == std::string_view::npos) return {};
      m_at = end + 3;
      continue;
    }
    if (startsHere("<meta") && m_at + 5 < m_head.size() &&
        (isAsciiWhitespace(m_head[m_at + 5]) || m_head[m_at + 5] == '/')) {
      m_at += 5;
      if (std::string charset = metaElement(); !charset.empty()) return charset;
    } else if (current() == '<' && m_at + 1 < m_head.size() &&
               (isAsciiLetter(m_head[m_at + 1]) ||
                (m_head[m_at + 1] == '/' && m_at + 2 < m_head.size() &&
                 isAsciiLetter(m_head[m_at + 2])))) {
      // Another tag: its attributes are passed over as such, so that a quoted ">" or a
      // "<meta" inside a value is not taken for markup.
      skipTo(" \t\n\f\r>");
      while (attribute()) {
      }
    } else if (startsHere("<!") || startsHere("</") || startsHere("<?")) {
      skipTo(">");
    }
    ++m_at;
  }
  return {};
}

}  // namespace

std::string metaCharset(std::string_view head) {
  return Prescan(head).run();
}

}  // namespace mirebay
