#pragma once

#include <stdexcept>
#include <string>

#include "text/message_text.h"

namespace mirebay {

// What kind of failure, so that a person can be told in words what went wrong and what to do.
enum class FailureKind {
  Other,
  Connection,
  Timeout,
  SignedOut,
  File,
  PageField,
  // An answer that is not a whole page of the site: cut short, empty, or no page at all.
  IncompletePage,
  Stopped
};

// Every failure of a run: the message names the page, file or value and what was expected.
// Messages never hold a cookie value.
class ExportError : public std::runtime_error {
 public:
  explicit ExportError(const std::string& message, FailureKind kind = FailureKind::Other)
      : std::runtime_error(message), m_kind(kind) {}

  FailureKind kind() const { return m_kind; }

 private:
  FailureKind m_kind;
};

// The run was asked to stop (the window closed, a signal to the headless runner).
class RunStopped : public ExportError {
 public:
  RunStopped() : ExportError("the export was stopped before it finished", FailureKind::Stopped) {}
};

// The site answered a page of the SNS with its sign-in form or sent it away from the SNS: the
// session was never signed in, or it expired during the run.
class SignedOut : public ExportError {
 public:
  explicit SignedOut(const std::string& pageUrl)
      : ExportError("the session is not signed in or has expired (" + forMessage(pageUrl) +
                        " was answered with the sign-in page): sign in again",
                    FailureKind::SignedOut) {}
};

}  // namespace mirebay
