#include "archive/markup_sanitizer.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "archive/html_text.h"
#include "text/ascii.h"
#include "text/url_parts.h"

namespace mirebay {

namespace {

// A longer "tag" is text: bounding the look-ahead keeps a text full of unclosed quotes linear.
constexpr std::size_t kLongestTag = 2048;
constexpr std::size_t kDeepestNesting = 32;

constexpr std::array<std::string_view, 6> kInlineTags = {"b", "strong", "i", "em", "u", "s"};

struct Attribute {
  std::string name;  // lower case
  std::string_view value;
};

// One tag as written: "<name attr=value ...>" or "</name>".
struct Tag {
  std::string name;  // lower case
  bool closing = false;
  bool selfClosing = false;
  std::vector<Attribute> attributes;
  std::size_t length = 0;
};

// Reads the tag at text[pos] == '<'. Anything that is not a complete tag before the next '<'
// outside quotes (or within kLongestTag) is not a tag, and its '<' is text.
std::optional<Tag> readTag(std::string_view text, std::size_t pos) {
  const std::size_t limit = std::min(text.size(), pos + kLongestTag);
  Tag tag;
  std::size_t i = pos + 1;
  if (i < limit && text[i] == '/') {
    tag.closing = true;
    ++i;
  }
  if (i >= limit || !isAsciiLetter(text[i])) return std::nullopt;
  const std::size_t nameStart = i;
  while (i < limit && !isAsciiWhitespace(text[i]) && text[i] != '/' && text[i] != '>' &&
         text[i] != '<') {
    ++i;
  }
  tag.name = foldedAscii(text.substr(nameStart, i - nameStart));
  while (i < limit) {
    const char c = text[i];
    if (isAsciiWhitespace(c)) {
      ++i;
    } else if (c == '>') {
      tag.length = i + 1 - pos;
      return tag;
    } else if (c == '/') {
      tag.selfClosing = i + 1 < limit && text[i + 1] == '>';
      ++i;
    } else if (c == '<') {
      return std::nullopt;
    } else {
      const std::size_t attrStart = i;
      while (i < limit && !isAsciiWhitespace(text[i]) && text[i] != '=' && text[i] != '>' &&
             text[i] != '/' && text[i] != '<') {
        ++i;
      }
      Attribute attribute{foldedAscii(text.substr(attrStart, i - attrStart)), {}};
      std::size_t j = i;
      while (j < limit && isAsciiWhitespace(text[j])) ++j;
      if (j < limit && text[j] == '=') {
        ++j;
        while (j < limit && isAsciiWhitespace(text[j])) ++j;
        if (j >= limit) return std::nullopt;
        if (text[j] == '"' || text[j] == '\'') {
          const std::size_t close = text.substr(0, limit).find(text[j], j + 1);
          if (close == std::string_view::npos) return std::nullopt;
          attribute.value = text.substr(j + 1, close - j - 1);
          i = close + 1;
        } else {
          const std::size_t valueStart = j;
          while (j < limit && !isAsciiWhitespace(text[j]) && text[j] != '>' && text[j] != '<') ++j;
          attribute.value = text.substr(valueStart, j - valueStart);
          i = j;
        }
      }
      tag.attributes.push_back(std::move(attribute));
    }
  }
  return std::nullopt;
}

std::string decodeReferences(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '&') {
      if (std::size_t used = decodeReferenceAt(text, i, decoded)) {
        i += used;
        continue;
      }
    }
    decoded += text[i++];
  }
  return decoded;
}

// The link target when it is an http or https URL, else nothing. Browsers drop tabs and line
// breaks inside URLs and trim spaces, so a value is judged after the same clean-up.
std::optional<std::string> webLink(std::string_view rawValue) {
  std::string url;
  for (char c : decodeReferences(rawValue)) {
    if (c == '\t' || c == '\n' || c == '\r') continue;
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::nullopt;
    url += c;
  }
  const auto first = url.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  url = url.substr(first, url.find_last_not_of(' ') + 1 - first);
  if (!isWebUrl(url)) return std::nullopt;
  std::string encoded;
  for (char c : url) {
    if (c == ' ') {
      encoded += "%20";
    } else {
      encoded += c;
    }
  }
  return encoded;
}

class Sanitizer {
 public:
  explicit Sanitizer(std::string_view raw) : m_raw(raw) { m_out.reserve(raw.size() + 64); }

  std::string run() {
    std::size_t textStart = 0;
    std::size_t i = 0;
    while (i < m_raw.size()) {
      if (m_raw[i] != '<') {
        ++i;
        continue;
      }
      std::optional<Tag> tag = readTag(m_raw, i);
      if (!tag) {
        ++i;
        continue;
      }
      appendText(m_raw.substr(textStart, i - textStart));
      if (!applyTag(*tag)) appendText(m_raw.substr(i, tag->length));
      i += tag->length;
      textStart = i;
    }
    appendText(m_raw.substr(textStart));
    while (!m_open.empty()) closeTop();
    return std::move(m_out);
  }

 private:
  struct OpenElement {
    std::string name;
    bool written;  // false for a link whose href was refused: its end tag is dropped too
  };

  // Returns false when the tag is not on the allow-list and is to be shown as text.
  bool applyTag(const Tag& tag) {
    if (tag.name == "br") {
      m_out += "<br>";
      m_afterBreak = true;
      return true;
    }
    const bool isLink = tag.name == "a";
    if (!isLink &&
        std::find(kInlineTags.begin(), kInlineTags.end(), tag.name) == kInlineTags.end()) {
      return false;
    }
    m_afterBreak = false;
    if (tag.closing) {
      close(tag.name);
    } else if (tag.selfClosing || m_open.size() >= kDeepestNesting) {
      // "<b/>" opens nothing worth keeping; beyond the nesting bound tags are dropped.
    } else if (isLink) {
      openLink(tag);
    } else {
      m_out += '<' + tag.name + '>';
      m_open.push_back({tag.name, true});
    }
    return true;
  }

  void openLink(const Tag& tag) {
    close("a");  // links do not nest
    std::optional<std::string> target;
    for (const Attribute& attribute : tag.attributes) {
      if (attribute.name == "href") {
        target = webLink(attribute.value);
        break;
      }
    }
    if (target) {
      m_out += "<a href=\"";
      appendEscaped(m_out, *target);
      m_out += "\" rel=\"noopener noreferrer\">";
    }
    m_open.push_back({"a", target.has_value()});
  }

  void close(const std::string& name) {
    auto it = std::find_if(m_open.rbegin(), m_open.rend(),
                           [&](const OpenElement& element) { return element.name == name; });
    if (it == m_open.rend()) return;
    const std::size_t keep = m_open.rend() - it - 1;
    while (m_open.size() > keep) closeTop();
  }

  void closeTop() {
    if (m_open.back().written) m_out += "</" + m_open.back().name + '>';
    m_open.pop_back();
  }

  // Text: references decoded once and re-escaped; a line break becomes <br> unless it only
  // ends the line of a <br> tag ("<br />\n" is one break, as the site shows it).
  void appendText(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size();) {
      const char c = text[i];
      std::size_t breakLength = 0;
      if (c == '\r') {
        breakLength = i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
      } else if (c == '\n') {
        breakLength = 1;
      } else if (text.compare(i, 3, "\xE2\x80\xA8") == 0 ||
                 text.compare(i, 3, "\xE2\x80\xA9") == 0) {
        breakLength = 3;  // U+2028, U+2029
      } else if (text.compare(i, 2, "\xC2\x85") == 0) {
        breakLength = 2;  // U+0085
      }
      if (breakLength > 0) {
        flush(decoded);
        m_out += m_afterBreak ? "\n" : "<br>\n";
        m_afterBreak = false;
        i += breakLength;
        continue;
      }
      if (c == '&') {
        if (std::size_t used = decodeReferenceAt(text, i, decoded)) {
          i += used;
          m_afterBreak = false;
          continue;
        }
      }
      if (c != ' ' && c != '\t') m_afterBreak = false;
      decoded += c;
      ++i;
    }
    flush(decoded);
  }

  void flush(std::string& decoded) {
    appendEscaped(m_out, decoded);
    decoded.clear();
  }

  std::string_view m_raw;
  std::string m_out;
  std::vector<OpenElement> m_open;
  bool m_afterBreak = false;
};

}  // namespace

std::string sanitizeMarkup(std::string_view raw) {
  return Sanitizer(raw).run();
}

}  // namespace mirebay
