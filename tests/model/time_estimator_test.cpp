#include "model/time_estimator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

using namespace mirebay;
using namespace std::chrono_literals;

namespace {

using Duration = TimeEstimator::Duration;

// A whole run played on a clock of its own: what each entry and album costs is given per item,
// and the estimate after every event is kept beside the time it was made.
struct SyntheticRun {
  const char* name;
  int entries;
  std::function<int(int entry)> entryPages;  // edit, view and comment pages
  std::function<int(int entry)> entryImages;
  int albums;
  std::function<int(int album)> albumPages;
  std::function<int(int album)> albumImages;
  Duration pageTransfer;
  Duration imageTransfer;
  Duration work;  // the run's own time after each request (reading a page, storing an image)
  // The largest error allowed from 20% of the diary part on (against the diary's time left) and
  // from the albums on (against the whole time left).
  double bound;
};

struct Sample {
  Duration time;
  RunPhase phase;
  std::optional<std::chrono::milliseconds> timeLeft;
  bool albumsCounted;
};

class Player {
 public:
  explicit Player(std::chrono::milliseconds pause) : m_pause(pause), m_estimator(pause) {}

  void request(RequestKind kind, Duration transfer) {
    if (m_requests++ > 0) m_now += m_pause;
    m_now += transfer;
    m_estimator.requestMade(kind, transfer, m_now);
    note();
  }
  void work(Duration time) { m_now += time; }
  void startPhase(RunPhase phase, int total) {
    m_estimator.startPhase(phase, total);
    note();
  }
  void itemDone(int imagesFound = 0) {
    m_estimator.itemDone(imagesFound);
    note();
  }
  Duration now() const { return m_now; }
  const std::vector<Sample>& samples() const { return m_samples; }

 private:
  void note() {
    m_samples.push_back(
        {m_now, m_estimator.phase(), m_estimator.timeLeft(), m_estimator.albumsCounted()});
  }

  const std::chrono::milliseconds m_pause;
  TimeEstimator m_estimator;
  Duration m_now{};
  int m_requests = 0;
  std::vector<Sample> m_samples;
};

struct Played {
  std::vector<Sample> samples;
  Duration diaryEnd;  // when the album listing starts
  Duration end;
};

Played play(const SyntheticRun& run) {
  Player player(500ms);
  auto page = [&] {
    player.request(RequestKind::Page, run.pageTransfer);
    player.work(run.work);
  };
  auto images = [&](int count) {
    for (int i = 0; i < count; ++i) {
      player.request(RequestKind::Image, run.imageTransfer);
      player.work(run.work);
      player.itemDone();
    }
  };
  const int months = 4;
  page();  // the diary list page
  player.startPhase(RunPhase::DiaryListing, months);
  for (int month = 0; month < months; ++month) {
    page();
    page();
    player.itemDone();
  }
  player.startPhase(RunPhase::DiaryEntries, run.entries);
  int diaryImages = 0;
  for (int entry = 0; entry < run.entries; ++entry) {
    for (int i = 0; i < run.entryPages(entry); ++i) page();
    diaryImages += run.entryImages(entry);
    player.itemDone(diaryImages);
  }
  player.startPhase(RunPhase::DiaryImages, diaryImages);
  images(diaryImages);

  const Duration diaryEnd = player.now();
  player.startPhase(RunPhase::AlbumListing, 0);
  page();
  player.itemDone();
  page();
  player.itemDone();
  player.startPhase(RunPhase::Albums, run.albums);
  int albumImages = 0;
  for (int album = 0; album < run.albums; ++album) {
    for (int i = 0; i < run.albumPages(album); ++i) page();
    albumImages += run.albumImages(album);
    player.itemDone(albumImages);
  }
  player.startPhase(RunPhase::AlbumImages, albumImages);
  images(albumImages);
  return {player.samples(), diaryEnd, player.now()};
}

double seconds(Duration duration) {
  return std::chrono::duration<double>(duration).count();
}

}  // namespace

TEST(TimeEstimator, SyntheticRunsStayWithinTheirBounds) {
  const SyntheticRun runs[] = {
      {"uniform: exact once three entries are read", 200, [](int) { return 3; },
       [](int) { return 1; }, 6, [](int) { return 2; }, [](int) { return 20; }, 40ms, 40ms, 0ms,
       0.001},
      {"uniform, with the run's own work", 200, [](int) { return 3; }, [](int) { return 2; }, 6,
       [](int) { return 2; }, [](int) { return 20; }, 40ms, 40ms, 15ms, 0.001},
      {"comment pages and images vary from entry to entry", 240,
       [](int e) { return 3 + (e * 7 % 5 == 0) + (e % 11 == 0) * 2; },
       [](int e) { return e % 3 == 0 ? 0 : e % 4; }, 8, [](int a) { return 1 + a % 3; },
       [](int a) { return 5 + a * 13 % 40; }, 60ms, 150ms, 5ms, 0.20},
      // Until the first image has arrived it is taken to cost what a page does.
      {"images five times slower than pages", 200, [](int) { return 3; }, [](int) { return 1; }, 6,
       [](int) { return 2; }, [](int) { return 20; }, 60ms, 300ms, 0ms, 0.30},
      // Images nobody has referred to yet cannot be foreseen.
      {"images only in the second half of the diary", 200, [](int) { return 3; },
       [](int e) { return e < 100 ? 0 : 2; }, 6, [](int) { return 2; }, [](int) { return 20; },
       60ms, 60ms, 0ms, 0.45},
  };
  for (const SyntheticRun& run : runs) {
    SCOPED_TRACE(run.name);
    const Played played = play(run);
    // One request's time of slack: an estimate made between two requests is off by a part of one.
    const double slack = 0.5 + seconds(run.imageTransfer);
    bool estimatedEarly = false;
    for (const Sample& sample : played.samples) {
      const double at = seconds(sample.time);
      if (sample.phase == RunPhase::DiaryListing || sample.phase == RunPhase::AlbumListing) {
        EXPECT_FALSE(sample.timeLeft) << "at " << at;
        continue;
      }
      EXPECT_EQ(sample.albumsCounted, sample.phase >= RunPhase::Albums);
      const bool diary = sample.phase < RunPhase::AlbumListing;
      if (diary && sample.time < played.diaryEnd / 5) continue;
      if (!sample.timeLeft) {
        // Only the first albums may still be without an estimate.
        EXPECT_EQ(sample.phase, RunPhase::Albums) << "at " << at;
        continue;
      }
      if (diary && sample.time < played.diaryEnd / 4) estimatedEarly = true;
      const double real = seconds((diary ? played.diaryEnd : played.end) - sample.time);
      const double estimate = seconds(*sample.timeLeft);
      EXPECT_LE(std::abs(estimate - real), run.bound * real + slack)
          << "at " << at << " s in phase " << static_cast<int>(sample.phase) << ": estimate "
          << estimate << " s, real " << real << " s";
    }
    EXPECT_TRUE(estimatedEarly);
    ASSERT_TRUE(played.samples.back().timeLeft);
    EXPECT_EQ(*played.samples.back().timeLeft, 0ms);
  }
}

TEST(TimeEstimator, TellsNothingUntilThreeEntriesHaveBeenRead) {
  TimeEstimator estimator(500ms);
  estimator.requestMade(RequestKind::Page, 100ms, 100ms);
  estimator.startPhase(RunPhase::DiaryListing, 2);
  EXPECT_FALSE(estimator.timeLeft());
  estimator.startPhase(RunPhase::DiaryEntries, 10);
  Duration now = 100ms;
  for (int entry = 1; entry <= 3; ++entry) {
    EXPECT_FALSE(estimator.timeLeft()) << entry;
    for (int page = 0; page < 2; ++page) {
      now += 600ms;
      estimator.requestMade(RequestKind::Page, 100ms, now);
    }
    estimator.itemDone(entry);
  }
  // 7 entries of 2 pages, then 10 images, each 600 ms.
  EXPECT_EQ(estimator.timeLeft(), 14 * 600ms + 10 * 600ms);
  EXPECT_FALSE(estimator.albumsCounted());
}

TEST(TimeEstimator, ShortPhasesAndTheImageInProgress) {
  TimeEstimator estimator(500ms);
  estimator.requestMade(RequestKind::Page, 100ms, 100ms);
  // Fewer entries than three: known once they are all read. None at all: nothing left.
  estimator.startPhase(RunPhase::DiaryEntries, 0);
  EXPECT_EQ(estimator.timeLeft(), 0ms);
  estimator.startPhase(RunPhase::Albums, 2);
  EXPECT_FALSE(estimator.timeLeft());
  estimator.requestMade(RequestKind::Page, 100ms, 700ms);
  estimator.itemDone(4);
  EXPECT_FALSE(estimator.timeLeft());
  estimator.requestMade(RequestKind::Page, 100ms, 1300ms);
  estimator.itemDone(6);
  EXPECT_EQ(estimator.timeLeft(), 6 * 600ms);
  EXPECT_TRUE(estimator.albumsCounted());

  estimator.startPhase(RunPhase::AlbumImages, 6);
  EXPECT_EQ(estimator.timeLeft(), 6 * 600ms);
  // The first image took 300 ms: images now cost 800 ms, and the one just stored is not left.
  estimator.requestMade(RequestKind::Image, 300ms, 2100ms);
  EXPECT_EQ(estimator.timeLeft(), 5 * 800ms);
  estimator.itemDone();
  EXPECT_EQ(estimator.timeLeft(), 5 * 800ms);
  EXPECT_EQ(estimator.requests(), 4);
}
