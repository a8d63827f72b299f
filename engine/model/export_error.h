#pragma once

#include <stdexcept>
#include <string>

namespace mirebay {

// Every failure of a run: the message names the page, file or value and what was expected.
// Messages never hold a cookie value.
class ExportError : public std::runtime_error {
 public:
  explicit ExportError(const std::string& message) : std::runtime_error(message) {}
};

// The run was asked to stop (the window closed, a signal to the headless runner).
class RunStopped : public ExportError {
 public:
  RunStopped() : ExportError("the export was stopped before it finished") {}
};

}  // namespace mirebay
