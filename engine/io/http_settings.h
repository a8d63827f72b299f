#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <stop_token>
#include <string>
#include <string_view>

#include "io/limits.h"

namespace mirebay {

// What a client is given besides its cookies.
struct HttpSettings {
  // Its waits and rate floor time every transfer (the size and time limits of a page and of an
  // image come with each request, as a ResponseLimit).
  Limits limits{};
  // Sent as the User-Agent header when not empty.
  std::string userAgent{};
  // A stop asked for aborts the transfer in progress with RunStopped.
  std::stop_token stop{};
};

// The most a response body may hold once unpacked, what the body is ("page", "image") for the
// error, and the longest the whole request may take, redirects included.
struct ResponseLimit {
  std::uint64_t bytes = std::numeric_limits<std::uint64_t>::max();
  std::string_view what = "response body";
  std::chrono::milliseconds time = std::chrono::milliseconds::max();
  // When set, is shown the length a body sent without content coding announces, before any of
  // it is delivered, and may refuse it by throwing.
  std::function<void(std::uint64_t)> checkAnnounced{};
};

}  // namespace mirebay
