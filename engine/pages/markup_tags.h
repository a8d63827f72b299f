#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

namespace mirebay {

// One start or end tag of a page's markup, its name and attributes as the page writes them.
struct MarkupTag {
  std::string_view name;
  bool end = false;
  // The source from just after the name to just before the ">". Attributes are read from it when
  // asked for, so that a tag of a million attributes costs no memory.
  std::string_view attributes;
  // Where the tag stands in the text: its "<" and just after its ">".
  std::size_t begin = 0;
  std::size_t finish = 0;

  bool is(std::string_view tagName) const;
  // The value of the first attribute of that name (ASCII case ignored), if there is one.
  std::optional<std::string_view> attribute(std::string_view attributeName) const;
};

// The value of the first attribute of that name (ASCII case ignored) in attributes, a tag's source
// from just after its name to just before its ">".
std::optional<std::string_view> attributeIn(std::string_view attributes,
                                            std::string_view attributeName);

// Calls visit for every tag of text, in page order, until it returns false. What a browser reads
// as text is skipped: comments, and the content of text elements (textarea, title, script,
// style and the like) up to their end tag. A tag left open runs to the end of the text. Time
// linear in the text, whatever its shape.
void forEachTag(std::string_view text, const std::function<bool(const MarkupTag&)>& visit);

}  // namespace mirebay
