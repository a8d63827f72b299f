#pragma once

#include <signal.h>

#include <atomic>
#include <stop_token>

namespace mirebay {

// SIGINT and SIGTERM (and SIGHUP and SIGQUIT unless ignored) stop the program cleanly: they are
// blocked in every thread and taken by one of its own. While a run or a wait is on, a signal
// asks it to stop, so the document is closed well-formed before the program ends; before that
// there is nothing to close, and the program ends at once (standard input may be a terminal that
// never ends), with the terminal's echo put back. Construct it before any other thread starts.
class StopOnSignals {
 public:
  StopOnSignals();

  // From now on a signal asks the run to stop instead of ending the program.
  void runStarts() { m_running = true; }

  std::stop_token token() const { return m_source.get_token(); }
  // The signal taken, 0 before any.
  int signal() const { return m_signal; }

 private:
  sigset_t m_signals;
  std::stop_source m_source;
  std::atomic<int> m_signal{0};
  std::atomic<bool> m_running{false};
};

}  // namespace mirebay
