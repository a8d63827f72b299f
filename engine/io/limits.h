#pragma once

#include <chrono>
#include <cstdint>

namespace mirebay {

constexpr std::uint64_t kDefaultMaxPageBytes = std::uint64_t{64} << 20;
constexpr std::uint64_t kDefaultMaxImageBytes = std::uint64_t{2} << 30;
constexpr std::uint64_t kDefaultFreeSpaceReserve = std::uint64_t{256} << 20;
constexpr std::chrono::seconds kDefaultWaitLimit{60};
constexpr std::uint64_t kDefaultMinRate = 1024;
constexpr std::chrono::seconds kDefaultRateWindow{60};
// An image's limit leaves room for a large one over a slow link (100 MiB at 30 KiB/s), while the
// rate floor ends a stuck one much sooner.
constexpr std::chrono::seconds kDefaultMaxPageTime{300};
constexpr std::chrono::seconds kDefaultMaxImageTime{3600};

// What a run allows against broken or hostile servers and a full disk. The settings read it from
// the environment, a run passes it on, and the HTTP client times its transfers by it.
struct Limits {
  // The most a page and an image may hold once unpacked, in bytes.
  std::uint64_t maxPageBytes = kDefaultMaxPageBytes;
  std::uint64_t maxImageBytes = kDefaultMaxImageBytes;
  // The free space an image download must leave on the output's file system, in bytes.
  std::uint64_t freeSpaceReserve = kDefaultFreeSpaceReserve;
  // For connecting, and for each wait for data.
  std::chrono::milliseconds waitLimit = kDefaultWaitLimit;
  // The slowest transfer kept: one that receives fewer than minRate bytes a second (as sent,
  // headers included) over rateWindow fails as timed out; 0 sets no floor. The windows begin
  // with the response's first byte: the wait for it is timed by waitLimit alone.
  std::uint64_t minRate = kDefaultMinRate;
  std::chrono::milliseconds rateWindow = kDefaultRateWindow;
  // The longest one page's request may take, and one image's, redirects included.
  std::chrono::milliseconds maxPageTime = kDefaultMaxPageTime;
  std::chrono::milliseconds maxImageTime = kDefaultMaxImageTime;
};

}  // namespace mirebay
