#pragma once

#include <chrono>
#include <optional>

#include "document/export_counts.h"
#include "model/run_status.h"

namespace mirebay {

enum class RequestKind { Page, Image };

// The time a run has left, as a range that holds its real end: the requests still to come, from
// what the finished entries and albums cost and what they referred to, each request at what the
// pause, the transfers so far and the run's own time made it cost. What cannot be counted yet
// widens the range; the albums, before their list has been read, leave it open above unless an
// earlier export gives a guess.
class TimeEstimator {
 public:
  using Duration = std::chrono::nanoseconds;

  explicit TimeEstimator(std::chrono::milliseconds pause) : m_pause(pause) {}

  void startPhase(RunPhase phase, int total);
  // found: the images that the phase's items have referred to so far (the album links, in the
  // album listing). A reused item cost no request and says nothing of what the others cost.
  void itemDone(int found = 0, bool reused = false);
  // A request that took transfer (its pause not included) ended at endedAt, counted from the
  // start of the run.
  void requestMade(RequestKind kind, Duration transfer, Duration endedAt);
  // The earlier export's counts, kept while the diary matches it in size.
  void guessAlbums(const ExportCounts& earlier);

  RunPhase phase() const { return m_phase; }
  int done() const { return m_done; }
  int total() const { return m_total; }
  int requests() const { return m_pages.count() + m_images.count(); }
  bool albumsCounted() const { return m_phase >= RunPhase::Albums; }
  bool albumsGuessed() const { return !albumsCounted() && m_guess.has_value(); }

  // From the end of the last request. Empty during the diary listing, whose length no page tells
  // in advance, and until enough entries have been read for what they cost to hold.
  std::optional<TimeLeft> timeLeft() const;

  // Mean, and spread from it, of a quantity seen once per item or request.
  class Tally {
   public:
    void add(double value);
    int count() const { return m_count; }
    double mean() const { return m_mean; }
    double sum() const { return m_mean * m_count; }
    double variance() const;

   private:
    int m_count = 0;
    double m_mean = 0;
    double m_squares = 0;
  };

  struct Bounds {
    double low = 0;
    double high = 0;
  };

 private:
  // The pages and images still to request.
  struct Work {
    Bounds pages;
    Bounds images;
    bool open = false;  // some of it has no upper bound yet
  };

  // The pages and images of the phase's items not finished yet.
  Work itemsLeft() const;
  Work albumsLeft() const;
  void addAlbumsNotCounted(Work& work, int albumsFound, int listPagesRead) const;
  // The time count more requests of kind take.
  Bounds requestsSeconds(RequestKind kind, double count) const;

  const std::chrono::milliseconds m_pause;
  RunPhase m_phase = RunPhase::DiaryListing;
  int m_done = 0;
  int m_total = 0;
  int m_found = 0;
  int m_lastItemRequests = 0;  // requests of the run when the phase's last item finished
  int m_lastItemFound = 0;
  // Per item read from the site: the requests it took and the images it referred to.
  Tally m_itemPages;
  Tally m_itemImages;
  Tally m_pages;   // transfer seconds
  Tally m_images;  // transfer seconds
  Duration m_lastEnd{};
  std::optional<ExportCounts> m_guess;
};

}  // namespace mirebay
