/*
 * Waits out the delay before an automatic resume, one countdown step per second, on a condition
 * variable that only the stop token can wake early.
 */
#include "resume_countdown.h"

#include <condition_variable>
#include <mutex>
#include <string>

#include "status_line.h"

namespace mirebay {

bool waitToResume(std::chrono::seconds wait, int attempt, int attempts, std::stop_token stop,
                  std::ostream& out, bool onTerminal, bool askedBySite) {
  const std::string label = "retry " + std::to_string(attempt) + '/' + std::to_string(attempts);
  const std::string reason = askedBySite ? ", as the site asked" : "";
  std::mutex mutex;
  // condition_variable_any is used because its wait_until takes a stop_token. With a predicate
  // that is always false, each wait ends only at its deadline or on a stop.
  std::condition_variable_any wake;
  std::unique_lock lock(mutex);
  const auto end = std::chrono::steady_clock::now() + wait;
  // A zero wait skips the loop and prints "now" at once.
  for (std::chrono::seconds left = wait; left.count() > 0; --left) {
    // Off a terminal, the first second and every multiple of ten are printed: 25 s gives lines at
    // 25s, 20s and 10s.
    if (onTerminal)
      out << '\r' << label << " in " << durationText(left) << reason << "   " << std::flush;
    else if (left == wait || left.count() % 10 == 0)
      out << label << " in " << durationText(left) << reason << '\n' << std::flush;
    // Each tick aims at its own second of the whole wait, so the count does not drift.
    wake.wait_until(lock, stop, end - left + std::chrono::seconds(1), [] { return false; });
    if (stop.stop_requested()) {
      if (onTerminal) out << '\n';
      return false;
    }
  }
  if (onTerminal) out << '\r';
  // The trailing spaces blank what is left of a longer countdown text on the terminal line.
  out << label << (onTerminal ? " now      \n" : " now\n") << std::flush;
  return true;
}

}  // namespace mirebay
