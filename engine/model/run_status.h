#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace mirebay {

// The parts of a run, in the order it goes through them.
enum class RunPhase { DiaryListing, DiaryEntries, DiaryImages, AlbumListing, Albums, AlbumImages };

// The time a run has left: it ends between low and high from now. high is empty while part of
// the work cannot be bounded yet (the albums before they are counted); countedHigh then bounds
// the part that can, which comes first.
struct TimeLeft {
  std::chrono::milliseconds low{0};
  std::optional<std::chrono::milliseconds> high;
  std::optional<std::chrono::milliseconds> countedHigh{};

  bool operator==(const TimeLeft&) const = default;
};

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
  // false) the albums are guessed from an earlier export (albumsGuessed) or not bounded at all.
  std::optional<TimeLeft> timeLeft;
  bool albumsCounted = false;
  // Of done, the items a resumed run took from the earlier run's journal instead of the site.
  int reused = 0;
  bool albumsGuessed = false;
};

using StatusCallback = std::function<void(const RunStatus& status)>;

struct TimeParts {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
};

// An elapsed time in whole seconds.
TimeParts splitElapsed(std::chrono::milliseconds elapsed);
// A time left as a person is told it, rounded outward so that what is shown still holds the
// range: in steps of 5 s up to 55 s, of 10 s up to three minutes, of a minute up to an hour and
// of 5 minutes beyond.
struct ShownTimeLeft {
  enum class Form {
    Nothing,  // the run has no work left
    Within,   // at most high
    Between,  // about low to high (the same figure when they round alike)
    AtLeast,  // low or more; the rest is not bounded yet
    Unknown,  // not bounded, and too little counted to tell
  };
  Form form = Form::Unknown;
  TimeParts low;
  TimeParts high;
  // The form tells the part counted so far; more, not bounded yet, comes after it.
  bool moreAfter = false;
};

ShownTimeLeft showTimeLeft(const TimeLeft& timeLeft);

}  // namespace mirebay
