#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mirebay {

// Decodes bytes that arrive piece by piece into text exactly as decodeUtf8 decodes them whole,
// holding back only the few bytes of a sequence a piece ends inside. The text never grows
// beyond limit bytes, and its buffer grows only up to the limit, so a large page is neither held
// twice nor given room it cannot use.
class Utf8Stream {
 public:
  explicit Utf8Stream(std::size_t limit) : m_limit(limit) {}

  // False when the text would grow beyond the limit; nothing of piece is taken then.
  bool append(std::string_view piece);
  // The text, with a sequence cut off at the end replaced; false as append says.
  bool finish();
  std::string take() { return std::move(m_text); }

 private:
  bool appendDecoded(std::string_view bytes);

  std::size_t m_limit;
  std::string m_text;
  std::string m_pending;  // the start of a sequence the last piece ended inside
};

}  // namespace mirebay
