#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mirebay {

// A page's markup as a browser reads it: its tags in page order, with where each stands in the
// text. Quoting, the order and case of attributes and tag names, and white space or line breaks
// inside and between tags make no difference; markup a browser does not show (comments, the
// content of script, style and other text elements, template content) holds no tag. Fields are
// taken from the source between tags, exactly as the page holds it.
class PageMarkup {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  explicit PageMarkup(std::string_view text);

  std::size_t size() const { return m_tags.size(); }
  bool isStart(std::size_t tag, std::string_view name) const;
  bool isEnd(std::size_t tag, std::string_view name) const;
  // The value of the tag's first attribute of that name, as written (no entity decoded).
  std::optional<std::string_view> attribute(std::size_t tag, std::string_view name) const;
  // Whether the attribute is present with the value, ASCII case ignored.
  bool attributeIs(std::size_t tag, std::string_view name, std::string_view value) const;
  // Whether the tag's class list holds className.
  bool hasClass(std::size_t tag, std::string_view className) const;

  // The first start (or end) tag of that name from tag from on, before limit; npos when none.
  std::size_t findStart(std::size_t from, std::string_view name, std::size_t limit = npos) const;
  std::size_t findEnd(std::size_t from, std::string_view name, std::size_t limit = npos) const;

  // The tag that ends the element tag starts: the first later end tag of its name, or, for an
  // element that cannot hold itself (a, p, li, dt, dd, td, th, tr), the next start tag of its
  // name (for a term or a description, of either), as a browser closes it there; npos when the
  // text ends first.
  std::size_t elementEnd(std::size_t tag) const;

  // The tag at which a browser ends the paragraph tag p starts: its "</p>", the start of a block
  // a paragraph cannot hold (a div, a list, a table, a heading, the next paragraph...) or of the
  // next cell or row, or the end tag of an element around it; npos when the text ends first.
  // A paragraph still open at limit (where the next item of a list of them starts, which a
  // browser shows after it) ends there. Looks no further than that tag.
  std::size_t paragraphEnd(std::size_t p, std::size_t limit = npos) const;
  // Where a paragraph of an item ending at limit ends as the site writes it: at its own "</p>"
  // when one stands before limit, so that a closed paragraph keeps all it holds (blocks
  // included); else where a browser ends one left open, never past limit.
  std::size_t writtenParagraphEnd(std::size_t p, std::size_t limit) const;

  // The source from just after tag open to just before tag close (close may be npos: the end of
  // the text).
  std::string_view between(std::size_t open, std::size_t close) const;
  // What a browser shows between the two tags: the text without tags or comments, its ends
  // trimmed of white space. Entities stay as written.
  std::string shownText(std::size_t open, std::size_t close) const;
  // Whether only white space stands between the two tags.
  bool onlySpaceBetween(std::size_t open, std::size_t close) const;

 private:
  // Offsets into the text, twelve bytes a tag and nothing more: a large page's tags stay within
  // the caches, and a hostile page's stay one allocation that the allocator can reuse. Attributes
  // are read from the text when asked for.
  struct Tag {
    std::uint32_t begin = 0;   // its "<"
    std::uint32_t finish = 0;  // just after its ">"
    std::uint32_t nameLength : 31 = 0;
    std::uint32_t end : 1 = 0;
  };

  static std::size_t nameStart(const Tag& tag) { return tag.begin + (tag.end ? 2 : 1); }
  std::string_view nameOf(const Tag& tag) const {
    return m_text.substr(nameStart(tag), tag.nameLength);
  }

  std::string_view m_text;
  std::vector<Tag> m_tags;
};

// text without the line breaks at either end and the white space beyond them: a cell written on
// lines of its own holds what stands between them, while a space on the words' own line is part
// of them.
std::string_view trimmedOfLineBreaks(std::string_view text);

}  // namespace mirebay
