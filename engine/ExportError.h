#pragma once

#include <stdexcept>
#include <string>

namespace mirebay {

// Every failure of a run: the message names the page, file or value and what was expected.
// Messages never hold a cookie value.
class TExportError : public std::runtime_error {
 public:
  explicit TExportError(const std::string& AMessage) : std::runtime_error(AMessage) {}
};

}  // namespace mirebay
