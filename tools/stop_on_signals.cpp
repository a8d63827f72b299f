/*
 * Blocks the stopping signals and starts the one thread that takes the first of them.
 */
#include "stop_on_signals.h"

#include <pthread.h>
#include <unistd.h>

#include <thread>

#include "hidden_typing.h"

namespace mirebay {

namespace {

// A signal ignored when the program started (nohup) stays ignored.
bool isIgnored(int signal) {
  struct sigaction action {};
  // With a null new action, sigaction only reads the current disposition.
  return sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

}  // namespace

StopOnSignals::StopOnSignals() {
  sigemptyset(&m_signals);
  sigaddset(&m_signals, SIGINT);
  sigaddset(&m_signals, SIGTERM);
  for (int optional : {SIGHUP, SIGQUIT})
    if (!isIgnored(optional)) sigaddset(&m_signals, optional);
  // Threads created later inherit this mask, which is why construction must come before any other
  // thread starts.
  pthread_sigmask(SIG_BLOCK, &m_signals, nullptr);
  std::thread([this] {
    int signal = 0;
    // The detached thread takes one signal and then ends, so later signals stay blocked and
    // pending.
    if (sigwait(&m_signals, &signal) != 0) return;
    m_signal = signal;
    if (!m_running) {
      restoreTyping();
      static const char message[] = "error: stopped before the export started\n";
      // _exit skips destructors, which is why the echo is restored by hand first.
      [[maybe_unused]] auto written = ::write(STDERR_FILENO, message, sizeof message - 1);
      ::_exit(128 + signal);
    }
    m_source.request_stop();
  }).detach();
}

}  // namespace mirebay
