#pragma once

#include <chrono>
#include <ostream>
#include <stop_token>

namespace mirebay {

// Waits out the time before automatic resume number attempt of attempts, counting it down on
// out as "retry 1/3 in 30s" lines (", as the site asked" when askedBySite): each second in place
// on a terminal, else every ten seconds. Returns false at once when a stop is asked for.
bool waitToResume(std::chrono::seconds wait, int attempt, int attempts, std::stop_token stop,
                  std::ostream& out, bool onTerminal, bool askedBySite = false);

}  // namespace mirebay
