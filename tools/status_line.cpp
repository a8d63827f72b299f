/*
 * Turns a RunStatus into one line: the phase with its counts, items reused, requests, elapsed time
 * and an estimate of the time left. StatusLines::take compares each status with the last one told.
 * It returns a line at once for a new phase, and for a changed count only once the interval has
 * passed since the last line.
 */
#include "status_line.h"

namespace mirebay {

namespace {

std::string count(int done, int total) {
  return std::to_string(done) + '/' + std::to_string(total);
}

std::string itemsText(const RunStatus& status) {
  switch (status.phase) {
    case RunPhase::DiaryListing:
      // A total of 0 means the months are not known yet.
      if (status.total == 0) return "diary listing";
      return "diary listing " + count(status.done, status.total) + " months";
    case RunPhase::DiaryEntries:
      return "diary entries " + count(status.done, status.total);
    case RunPhase::DiaryImages:
      return "diary images " + count(status.done, status.total);
    case RunPhase::AlbumListing:
      // The album listing counts the pages read, with no total.
      if (status.done == 0) return "album listing";
      return "album listing " + std::to_string(status.done) +
             (status.done == 1 ? " page" : " pages");
    case RunPhase::Albums:
      return "albums " + count(status.done, status.total);
    case RunPhase::AlbumImages:
      return "album images " + count(status.done, status.total);
  }
  // This is reached only for a phase value outside the cases above, and it gives empty text.
  return {};
}

std::string twoDigits(int value) {
  return (value < 10 ? "0" : "") + std::to_string(value);
}

// The first unit shown is unpadded and later ones take two digits. Units that are zero are left
// out, and "0s" is given when all are zero: 1 h 0 m 5 s gives "1h05s", and 2 m gives "2m".
std::string figure(const TimeParts& time) {
  std::string text;
  if (time.hours > 0) text += std::to_string(time.hours) + 'h';
  if (time.minutes > 0)
    text += (time.hours > 0 ? twoDigits(time.minutes) : std::to_string(time.minutes)) + 'm';
  if (time.seconds > 0 || text.empty())
    text += (text.empty() ? std::to_string(time.seconds) : twoDigits(time.seconds)) + 's';
  return text;
}

// "20-30m" when both ends are in the same unit alone, else each end in full.
std::string rangeText(const TimeParts& low, const TimeParts& high) {
  const std::string lowText = figure(low);
  const std::string highText = figure(high);
  if (lowText == highText) return highText;
  const auto unitAlone = [](const std::string& text) {
    // The only unit letter must be the last character: "20m" passes, but "1h05m" finds 'h' first
    // and fails.
    return text.find_first_of("hms") == text.size() - 1;
  };
  // 20m and 30m give "20-30m", while 45s and 2m give "45s-2m".
  if (unitAlone(lowText) && unitAlone(highText) && lowText.back() == highText.back())
    return lowText.substr(0, lowText.size() - 1) + '-' + highText;
  return lowText + '-' + highText;
}

std::string timeLeftText(const RunStatus& status) {
  std::string text = "estimating time left";
  if (status.timeLeft) {
    const ShownTimeLeft shown = showTimeLeft(*status.timeLeft);
    // What is counted is the diary; told as its own, so that it is not read as the whole.
    if (shown.moreAfter) {
      const std::string then = ", then the albums (not counted yet)";
      switch (shown.form) {
        case ShownTimeLeft::Form::Within:
          return "diary at most " + figure(shown.high) + " left" + then;
        case ShownTimeLeft::Form::Between:
          return "diary about " + rangeText(shown.low, shown.high) + " left" + then;
        default:
          // Any form other than Within or Between, Unknown among them, says only that the diary is
          // read. These returns also skip the album notes below.
          return "diary read" + then;
      }
    }
    switch (shown.form) {
      case ShownTimeLeft::Form::Nothing:
        text = "0s left";
        break;
      case ShownTimeLeft::Form::Within:
        text = "at most " + figure(shown.high) + " left";
        break;
      case ShownTimeLeft::Form::Between:
        text = "about " + rangeText(shown.low, shown.high) + " left";
        break;
      case ShownTimeLeft::Form::AtLeast:
        text = "at least " + figure(shown.low) + " left";
        break;
      // The text stays "estimating time left".
      case ShownTimeLeft::Form::Unknown:
        break;
    }
  }
  // A guess from the earlier export is told instead of "not counted yet". "Not counted yet" is
  // added only when an estimate is shown.
  if (status.albumsGuessed)
    text += " (albums guessed from the earlier export)";
  else if (!status.albumsCounted && status.timeLeft)
    text += " (albums not counted yet)";
  return text;
}

}  // namespace

// At most two units are shown: hours with minutes, or minutes with seconds. Parts of 1 h 2 m 5 s
// give "1h02m", with the seconds dropped.
std::string durationText(std::chrono::milliseconds elapsed) {
  const TimeParts time = splitElapsed(elapsed);
  if (time.hours > 0) return std::to_string(time.hours) + 'h' + twoDigits(time.minutes) + 'm';
  if (time.minutes > 0) return std::to_string(time.minutes) + 'm' + twoDigits(time.seconds) + 's';
  return std::to_string(time.seconds) + 's';
}

std::string statusLine(const RunStatus& status) {
  // The reused part appears only when something was reused.
  const std::string reused =
      status.reused > 0 ? " (reused " + std::to_string(status.reused) + ")" : std::string();
  return "status " + itemsText(status) + reused + ", " + std::to_string(status.requests) +
         (status.requests == 1 ? " request, " : " requests, ") + durationText(status.elapsed) +
         " elapsed, " + timeLeftText(status);
}

std::optional<std::string> StatusLines::take(const RunStatus& status,
                                             std::chrono::steady_clock::time_point now) {
  const bool newPhase = status.phase != m_told.phase;
  // Within a phase, a status with the same done and total as the last line gives nothing, however
  // long ago that line was.
  if (!newPhase && status.done == m_told.done && status.total == m_told.total) return {};
  // There is no time of a last line before the first one, so the first change is always told. A
  // new phase is told even inside the interval.
  if (!newPhase && m_toldAt && now - *m_toldAt < m_interval) return {};
  // Only a status that is told becomes the reference, so dropped statuses do not hold back the
  // next line.
  m_told = status;
  m_toldAt = now;
  return statusLine(status);
}

}  // namespace mirebay
