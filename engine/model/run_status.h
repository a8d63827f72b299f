#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace mirebay {

// The parts of a run, in the order it goes through them.
enum class RunPhase { DiaryListing, DiaryEntries, DiaryImages, AlbumListing, Albums, AlbumImages };

// What a run tells a person while it goes.
struct RunStatus {
  RunPhase phase = RunPhase::DiaryListing;
  // Items of the phase finished, of total: months of the diary listing, entries, images, albums.
  // The album listing counts the list pages read; it knows no total (0).
  int done = 0;
  int total = 0;
  int requests = 0;
  std::chrono::milliseconds elapsed{0};
  // Empty until the run knows enough to tell. Until the album list has been read (albumsCounted
  // false) it covers the diary alone.
  std::optional<std::chrono::milliseconds> timeLeft;
  bool albumsCounted = false;
  // Of done, the items a resumed run took from the earlier run's journal instead of the site.
  int reused = 0;
};

using StatusCallback = std::function<void(const RunStatus& status)>;

struct TimeParts {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
};

// An elapsed time in whole seconds.
TimeParts splitElapsed(std::chrono::milliseconds elapsed);
// A time left as the rough figure a person is told: under a minute in seconds rounded up to 5;
// under an hour in whole minutes; beyond, in hours and minutes rounded to 5. Zero stays zero.
TimeParts roundTimeLeft(std::chrono::milliseconds timeLeft);

}  // namespace mirebay
