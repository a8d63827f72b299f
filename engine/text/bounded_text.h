#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mirebay {

// Text built piece by piece that never grows beyond limit bytes, and whose buffer grows only up
// to the limit, so that a large page is neither held twice nor given room it cannot use.
class BoundedText {
 public:
  explicit BoundedText(std::size_t limit) : m_limit(limit) {}

  // False when the text would grow beyond the limit; nothing of piece is taken then.
  bool append(std::string_view piece);
  std::string take() { return std::move(m_text); }

 private:
  std::size_t m_limit;
  std::string m_text;
};

}  // namespace mirebay
