#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/bounded_text.h"

namespace mirebay {

// Decodes bytes that arrive piece by piece into text exactly as decodeUtf8 decodes them whole,
// holding back only the few bytes of a sequence a piece ends inside, within limit bytes of text.
class Utf8Stream {
 public:
  explicit Utf8Stream(std::size_t limit) : m_text(limit) {}

  // False when the text would grow beyond the limit; nothing of piece is taken then.
  bool append(std::string_view piece);
  // The text, with a sequence cut off at the end replaced; false as append says.
  bool finish();
  std::string take() { return m_text.take(); }

 private:
  bool appendDecoded(std::string_view bytes);

  BoundedText m_text;
  std::string m_pending;  // the start of a sequence the last piece ended inside
};

}  // namespace mirebay
