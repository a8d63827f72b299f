#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace mirebay {

class RegexCode;

// A pattern made of literal pieces joined by lazy spans ".*?", with capture groups around spans,
// "(\d+)" groups inside pieces and optional groups: the shape of the page patterns. It finds the
// very matches PCRE2's backtracking finds, in time close to linear in the text, because:
// - where the pieces after a span's piece begin with a span again, a later occurrence of the
//   piece can only leave less text to what follows, so only the first occurrence is tried;
// - a span that found no match from one position finds none from any later one (on the same
//   line when "." stops at line breaks), which each search remembers.
// The pieces themselves are searched by PCRE2 with the pattern's options.
class ChainSearch {
 public:
  using Visit = std::function<void(const std::size_t* offsets, int count)>;

  // nullptr when the pattern has another shape; it is then searched as a whole.
  static std::unique_ptr<ChainSearch> parse(std::string_view source, std::uint32_t compileOptions,
                                            bool jit);
  ~ChainSearch();
  ChainSearch(const ChainSearch&) = delete;
  ChainSearch& operator=(const ChainSearch&) = delete;

  // Calls visit for every match from the start of text, left to right, without overlap (only the
  // first when firstOnly), with offsets as PCRE2 gives them. The text must be valid UTF-8; where
  // names it in errors.
  void search(std::string_view text, bool firstOnly, std::string_view where,
              const Visit& visit) const;

  struct Node;
  struct Piece;

 private:
  ChainSearch();
  class Run;

  std::vector<Node> m_nodes;
  std::vector<std::unique_ptr<Piece>> m_pieces;
  int m_groups = 0;  // highest group number
  bool m_dotAll = false;
};

}  // namespace mirebay
