#include "model/time_estimator.h"

#include <algorithm>
#include <cmath>

namespace mirebay {

namespace {

// Entries or albums read before their means are trusted: the first ones alone say little. Once
// the albums are listed, nearly all that is left is their pictures, whose number varies much
// from album to album; reading an album is quick, so half of them are read first.
int itemsBeforeEstimate(RunPhase phase, int total) {
  const int items = phase == RunPhase::Albums ? std::max(3, (total + 1) / 2) : 3;
  return std::min(items, total);
}

using Seconds = std::chrono::duration<double>;

}  // namespace

void TimeEstimator::startPhase(RunPhase phase, int total) {
  m_phase = phase;
  m_done = 0;
  m_total = total;
  m_phaseStartRequests = requests();
  m_lastItemRequests = m_phaseStartRequests;
  m_imagesFound = 0;
}

void TimeEstimator::itemDone(int imagesFound) {
  ++m_done;
  m_lastItemRequests = requests();
  m_imagesFound = imagesFound;
}

void TimeEstimator::requestMade(RequestKind kind, Duration transfer, Duration endedAt) {
  Transfers& transfers = kind == RequestKind::Image ? m_images : m_pages;
  ++transfers.count;
  transfers.time += transfer;
  m_lastEnd = endedAt;
}

double TimeEstimator::requestSeconds(RequestKind kind) const {
  const double pause = Seconds(m_pause).count();
  const int count = requests();
  if (count == 0) return pause;
  // Until the first image has arrived, an image is taken to cost what a page does.
  const Transfers& own = kind == RequestKind::Image && m_images.count > 0 ? m_images : m_pages;
  const double transfer = own.count > 0 ? Seconds(own.time).count() / own.count : 0.0;
  // Whatever the pauses and transfers do not explain is the run's own work between requests.
  const double unexplained = Seconds(m_lastEnd).count() - pause * (count - 1) -
                             Seconds(m_pages.time + m_images.time).count();
  return pause + transfer + std::max(0.0, unexplained) / count;
}

std::optional<std::chrono::milliseconds> TimeEstimator::timeLeft() const {
  const int inProgress = requests() - m_lastItemRequests;  // made for the item not finished yet
  double pages = 0;
  double images = 0;
  switch (m_phase) {
    case RunPhase::DiaryListing:
    case RunPhase::AlbumListing:
      return std::nullopt;
    case RunPhase::DiaryEntries:
    case RunPhase::Albums:
      if (m_done < itemsBeforeEstimate(m_phase, m_total)) return std::nullopt;
      if (m_done > 0) {
        const double perItem = double(m_lastItemRequests - m_phaseStartRequests) / m_done;
        pages = std::max(0.0, perItem * (m_total - m_done) - inProgress);
        // Every image they refer to is still to be downloaded.
        images = double(m_imagesFound) * m_total / m_done;
      }
      break;
    case RunPhase::DiaryImages:
    case RunPhase::AlbumImages:
      images = std::max(0, m_total - m_done - inProgress);
      break;
  }
  const double seconds =
      pages * requestSeconds(RequestKind::Page) + images * requestSeconds(RequestKind::Image);
  return std::chrono::milliseconds(std::llround(seconds * 1000));
}

}  // namespace mirebay
