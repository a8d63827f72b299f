/*
 * Decides whether a failed run is resumed by itself and how long it waits first: which failure
 * kinds may pass, a fixed wait for each attempt, and a wait asked for by the site that takes over
 * when it is longer.
 */
#include "run/retry_policy.h"

#include <array>

namespace mirebay {

bool isPassingFailure(FailureKind kind) {
  return kind == FailureKind::Connection || kind == FailureKind::Timeout ||
         kind == FailureKind::ServerBusy || kind == FailureKind::IncompletePage;
}

std::optional<std::chrono::seconds> retryWait(int attempt) {
  using namespace std::chrono_literals;
  constexpr std::array<std::chrono::seconds, kMaxAutomaticResumes> kWaits{30s, 120s, 300s};
  // Attempt 2 reads kWaits[1], which is 120 s; attempt 0 or 4 gets no wait.
  if (attempt < 1 || attempt > static_cast<int>(kWaits.size())) return std::nullopt;
  return kWaits[static_cast<std::size_t>(attempt - 1)];
}

std::optional<ResumeWait> resumeWait(std::chrono::milliseconds scheduled,
                                     std::optional<std::chrono::seconds> askedWait) {
  if (!askedWait || *askedWait <= scheduled) return ResumeWait{scheduled, false};
  if (*askedWait > kLongestAskedWait) return std::nullopt;
  return ResumeWait{*askedWait, true};
}

}  // namespace mirebay
