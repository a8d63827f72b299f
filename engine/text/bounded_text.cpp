#include "text/bounded_text.h"

#include <algorithm>

namespace mirebay {

bool BoundedText::append(std::string_view piece) {
  if (piece.size() > m_limit - m_text.size()) return false;
  const std::size_t needed = m_text.size() + piece.size();
  if (needed > m_text.capacity()) {
    // A fresh string is given exactly what it reserves; reserve on this one could double past
    // the limit.
    std::string grown;
    grown.reserve(std::min(m_limit, std::max(needed, 2 * m_text.capacity())));
    grown.append(m_text);
    m_text.swap(grown);
  }
  m_text.append(piece);
  return true;
}

}  // namespace mirebay
