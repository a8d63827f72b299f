#pragma once

#include <stdexcept>
#include <string>

namespace mirebay {

// Why an archive could not be written: the message names the file and what was wrong with it.
class ArchiveError : public std::runtime_error {
 public:
  explicit ArchiveError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace mirebay
