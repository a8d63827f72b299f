#pragma once

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>

#include "text/message_text.h"

namespace mirebay {

// What kind of failure, so that a person can be told in words what went wrong and what to do.
// ServerBusy: a server error (5xx) or 429 Too Many Requests. Certificate: the site's certificate
// was refused, which waiting does not change.
enum class FailureKind {
  Other,
  Connection,
  Timeout,
  ServerBusy,
  Certificate,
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
  // askedWait: how long the site asked to be left alone before it is asked again (Retry-After).
  explicit ExportError(const std::string& message, FailureKind kind = FailureKind::Other,
                       std::optional<std::chrono::seconds> askedWait = std::nullopt)
      : std::runtime_error(message), m_kind(kind), m_askedWait(askedWait) {}

  FailureKind kind() const { return m_kind; }
  std::optional<std::chrono::seconds> askedWait() const { return m_askedWait; }

 private:
  FailureKind m_kind;
  std::optional<std::chrono::seconds> m_askedWait;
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
