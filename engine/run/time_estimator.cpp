#include "run/time_estimator.h"

#include <algorithm>
#include <cmath>

namespace mirebay {

namespace {

using Seconds = std::chrono::duration<double>;
using Bounds = TimeEstimator::Bounds;

// Entries or albums read before what they cost is trusted: the first ones alone say little.
constexpr int kItemsBeforeEstimate = 3;
// An earlier export guesses the albums of an account that may have changed since.
constexpr double kGuessLow = 0.8;
constexpr double kGuessHigh = 1.25;
// The site's lists are taken to hold at least this many items a page when guessing their pages.
constexpr double kItemsPerListPage = 10;
// The site may slow down or speed up within a run: each request's cost, either way.
constexpr double kSpeedDrift = 0.03;
// Before the first image has arrived, an image is taken to arrive in half to three times the
// time a page does.
constexpr double kUnseenImageLow = 0.5;
constexpr double kUnseenImageHigh = 3;

// How many deviations either way a range spans: about 90 % once many are seen, more while few
// are.
double spanOf(int seen) {
  return 1.65 + 3.0 / std::max(1, seen - 1);
}

// The sum of count more values like those seen, of the given variance: their mean, widened by
// the spread of count single values and by the doubt about the mean itself.
Bounds sumOf(const TimeEstimator::Tally& seen, double count, double variance) {
  if (count <= 0 || seen.count() == 0) return {};
  const int n = seen.count();
  const double spread = spanOf(n) * std::sqrt(variance * (count + count * count / n));
  const double middle = seen.mean() * count;
  return {std::max(0.0, middle - spread), middle + spread};
}

// The sum of count more items like those seen. Counts of requests or images vary by whole
// units, however alike the first items were.
Bounds project(const TimeEstimator::Tally& seen, double count) {
  return sumOf(seen, count, std::max(seen.variance(), 1.0 / (seen.count() + 1)));
}

Bounds exactly(double count) {
  return {count, count};
}

Bounds operator+(Bounds a, Bounds b) {
  return {a.low + b.low, a.high + b.high};
}

Bounds scaled(double count, double low, double high) {
  return {count * low, count * high};
}

}  // namespace

void TimeEstimator::Tally::add(double value) {
  ++m_count;
  const double delta = value - m_mean;
  m_mean += delta / m_count;
  m_squares += delta * (value - m_mean);
}

double TimeEstimator::Tally::variance() const {
  return m_count > 1 ? m_squares / (m_count - 1) : 0.0;
}

void TimeEstimator::startPhase(RunPhase phase, int total) {
  m_phase = phase;
  m_done = 0;
  m_total = total;
  m_found = 0;
  m_lastItemFound = 0;
  m_lastItemRequests = requests();
  m_itemPages = {};
  m_itemImages = {};
  // An earlier export whose diary is far from this one's is taken for another account's.
  if (phase == RunPhase::DiaryEntries && m_guess &&
      std::abs(total - m_guess->entries) > std::max(5, m_guess->entries / 2))
    m_guess.reset();
}

void TimeEstimator::itemDone(int found, bool reused) {
  ++m_done;
  if (!reused && (m_phase == RunPhase::DiaryEntries || m_phase == RunPhase::Albums)) {
    m_itemPages.add(requests() - m_lastItemRequests);
    m_itemImages.add(found - m_lastItemFound);
  }
  m_lastItemRequests = requests();
  m_lastItemFound = found;
  m_found = found;
}

void TimeEstimator::requestMade(RequestKind kind, Duration transfer, Duration endedAt) {
  (kind == RequestKind::Image ? m_images : m_pages).add(Seconds(transfer).count());
  m_lastEnd = endedAt;
}

void TimeEstimator::guessAlbums(const ExportCounts& earlier) {
  m_guess = earlier;
}

TimeEstimator::Bounds TimeEstimator::requestsSeconds(RequestKind kind, double count) const {
  const double pause = Seconds(m_pause).count();
  const int made = requests();
  if (made == 0) return exactly(count * pause);
  // Whatever the pauses and transfers do not explain is the run's own time beyond the pause.
  const double own = std::max(0.0, Seconds(m_lastEnd).count() - pause * (made - 1) - m_pages.sum() -
                                       m_images.sum()) /
                     made;
  Bounds transfers;
  if (kind == RequestKind::Image && m_images.count() == 0) {
    transfers = scaled(count * m_pages.mean(), kUnseenImageLow, kUnseenImageHigh);
  } else {
    const Tally& seen = kind == RequestKind::Image ? m_images : m_pages;
    // One transfer alone says nothing of how much they vary: taken as much as it took. A few
    // transfers left vary as single ones do, many as their mean.
    const double variance = seen.count() > 1 ? seen.variance() : seen.mean() * seen.mean();
    transfers = sumOf(seen, count, variance);
  }
  return {(count * (pause + own) + transfers.low) * (1 - kSpeedDrift),
          (count * (pause + own) + transfers.high) * (1 + kSpeedDrift)};
}

TimeEstimator::Work TimeEstimator::itemsLeft() const {
  const int left = std::max(0, m_total - m_done);
  const int inProgress = requests() - m_lastItemRequests;
  Work work;
  const Bounds pages = project(m_itemPages, left);
  // Every item left takes a request at least; the one in progress may be at its last.
  const double fewest = std::max(0, left - (inProgress > 0 ? 1 : 0));
  work.pages = {std::max(fewest, pages.low - inProgress),
                std::max(fewest, pages.high - inProgress)};
  work.images = exactly(m_found) + project(m_itemImages, left);
  return work;
}

void TimeEstimator::addAlbumsNotCounted(Work& work, int albumsFound, int listPagesRead) const {
  // The album list has at least one page, and every album found so far a page of its own.
  work.pages.low += albumsFound + (listPagesRead == 0 ? 1 : 0);
  if (!m_guess) {
    work.open = true;
    return;
  }
  const ExportCounts& guess = *m_guess;
  const double albums = std::max<double>(albumsFound, guess.albums * kGuessHigh);
  const double listPagesLeft = std::max(0.0, 1 + albums / kItemsPerListPage - listPagesRead);
  const double images = guess.pictures + guess.covers;
  work.pages.low = std::max(work.pages.low, guess.albums * kGuessLow);
  work.pages.high += listPagesLeft + albums + guess.pictures * kGuessHigh / kItemsPerListPage;
  work.images = work.images + scaled(images, kGuessLow, kGuessHigh);
}

TimeEstimator::Work TimeEstimator::albumsLeft() const {
  Work work = itemsLeft();
  const int left = std::max(0, m_total - m_done);
  if (left == 0) return work;
  const bool fewRead = m_itemPages.count() < kItemsBeforeEstimate;
  const double guessedImages = m_guess ? m_guess->pictures + m_guess->covers : 0;
  // The guess holds while the albums are as many as it said and hold no more than it said.
  if (m_guess && m_total == m_guess->albums && m_found <= guessedImages * kGuessHigh) {
    const double imagesLeft = std::max(0.0, guessedImages - m_found);
    work.images = exactly(m_found) + scaled(imagesLeft, kGuessLow, kGuessHigh);
    if (fewRead)
      work.pages.high =
          std::max(work.pages.high, left + imagesLeft * kGuessHigh / kItemsPerListPage);
  } else if (fewRead) {
    work.open = true;
  }
  return work;
}

std::optional<TimeLeft> TimeEstimator::timeLeft() const {
  const int left = std::max(0, m_total - m_done);
  const int inProgress = requests() - m_lastItemRequests;
  Work work;
  switch (m_phase) {
    case RunPhase::DiaryListing:
      return std::nullopt;
    case RunPhase::DiaryEntries:
      if (left > 0 && m_itemPages.count() < std::min(kItemsBeforeEstimate, m_total))
        return std::nullopt;
      work = itemsLeft();
      addAlbumsNotCounted(work, 0, 0);
      break;
    case RunPhase::DiaryImages:
      work.images = exactly(std::max(0, left - inProgress));
      addAlbumsNotCounted(work, 0, 0);
      break;
    case RunPhase::AlbumListing:
      addAlbumsNotCounted(work, m_found, m_done);
      // The diary is done: nothing counted is left to tell before the albums are.
      if (work.open) return std::nullopt;
      break;
    case RunPhase::Albums:
      work = albumsLeft();
      // As with the first entries: until a few albums are read, only a meaningless floor.
      if (work.open) return std::nullopt;
      break;
    case RunPhase::AlbumImages:
      work.images = exactly(std::max(0, left - inProgress));
      break;
  }
  const double low = requestsSeconds(RequestKind::Page, work.pages.low).low +
                     requestsSeconds(RequestKind::Image, work.images.low).low;
  const double high = requestsSeconds(RequestKind::Page, work.pages.high).high +
                      requestsSeconds(RequestKind::Image, work.images.high).high;
  const auto ms = [](double seconds) {
    return std::chrono::milliseconds(std::llround(seconds * 1000));
  };
  TimeLeft timeLeft{ms(low), std::nullopt};
  // Open above: the albums, not counted yet, come after what is counted.
  if (work.open)
    timeLeft.countedHigh = ms(high);
  else
    timeLeft.high = ms(high);
  return timeLeft;
}

}  // namespace mirebay
