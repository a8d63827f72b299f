#pragma once

#include <stdexcept>

namespace mirebay {

// A pattern that does not compile (naming the pattern: a fault of the program), a text that is
// not UTF-8, or a search stopped by an engine limit (naming the text as the caller calls it,
// never the pattern).
class PatternError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace mirebay
