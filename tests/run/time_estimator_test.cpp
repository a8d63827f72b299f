#include "run/time_estimator.h"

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
  std::function<Duration(int image)> imageTransfer;
  Duration work;  // the run's own time after each request (reading a page, storing an image)
  bool earlierExport = false;  // the output folder holds an export of the same account
};

struct Sample {
  Duration time;
  RunPhase phase;
  std::optional<TimeLeft> timeLeft;
  bool albumsGuessed;
};

class Player {
 public:
  explicit Player(std::chrono::milliseconds pause) : m_pause(pause), m_estimator(pause) {}

  // The pause runs from the end of the answer before, the run's own work within it.
  void request(RequestKind kind, Duration transfer) {
    if (m_requests++ > 0) m_now = std::max(m_now, m_lastEnd + m_pause);
    m_now += transfer;
    m_lastEnd = m_now;
    m_estimator.requestMade(kind, transfer, m_now);
    note();
  }
  void guessAlbums(const ExportCounts& earlier) { m_estimator.guessAlbums(earlier); }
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
  Duration lastAnswer() const { return m_lastEnd; }
  const std::vector<Sample>& samples() const { return m_samples; }

 private:
  void note() {
    m_samples.push_back(
        {m_now, m_estimator.phase(), m_estimator.timeLeft(), m_estimator.albumsGuessed()});
  }

  const std::chrono::milliseconds m_pause;
  TimeEstimator m_estimator;
  Duration m_now{};
  Duration m_lastEnd{};
  int m_requests = 0;
  std::vector<Sample> m_samples;
};

struct Played {
  std::vector<Sample> samples;
  Duration diaryEnd;  // when the album listing starts
  Duration lastAnswer;
  Duration end;
};

Played play(const SyntheticRun& run) {
  Player player(500ms);
  auto page = [&] {
    player.request(RequestKind::Page, run.pageTransfer);
    player.work(run.work);
  };
  int imagesRequested = 0;
  auto images = [&](int count) {
    for (int i = 0; i < count; ++i) {
      player.request(RequestKind::Image, run.imageTransfer(imagesRequested++));
      player.work(run.work);
      player.itemDone();
    }
  };
  int albumImages = 0;
  for (int album = 0; album < run.albums; ++album) albumImages += run.albumImages(album);
  if (run.earlierExport) player.guessAlbums({run.entries, run.albums, albumImages, 0});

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
  for (int listed = 0;; listed += 10) {
    page();
    player.itemDone(std::min(run.albums, listed + 10));
    if (listed + 10 > run.albums) break;
  }
  player.startPhase(RunPhase::Albums, run.albums);
  int albumImagesFound = 0;
  for (int album = 0; album < run.albums; ++album) {
    for (int i = 0; i < run.albumPages(album); ++i) page();
    albumImagesFound += run.albumImages(album);
    player.itemDone(albumImagesFound);
  }
  player.startPhase(RunPhase::AlbumImages, albumImagesFound);
  images(albumImagesFound);
  return {player.samples(), diaryEnd, player.lastAnswer(), player.now()};
}

double seconds(Duration duration) {
  return std::chrono::duration<double>(duration).count();
}

std::function<int(int)> always(int value) {
  return [value](int) { return value; };
}

std::function<Duration(int)> always(Duration value) {
  return [value](int) { return value; };
}

// Pictures per album, 4 to 200, and pages that show 20 of them each.
int pictures(int album) {
  return 4 + album * 37 % 197;
}

int picturePages(int album) {
  return 1 + (pictures(album) + 19) / 20;
}

}  // namespace

// From a quarter of the run on, the range holds the real end in at least 9 samples out of 10; it
// is open above only while the albums are neither counted nor guessed, and says more than
// nothing while requests remain.
TEST(TimeEstimator, TheRangeHoldsTheRealEnd) {
  const SyntheticRun runs[] = {
      {"uniform", 200, always(3), always(1), 6, always(2), always(20), 40ms, always(40ms), 0ms},
      {"uniform, with the run's own work beyond the pause", 200, always(3), always(2), 6, always(2),
       always(20), 40ms, always(40ms), 600ms},
      {"comment pages and images vary from entry to entry", 240,
       [](int e) { return 3 + (e * 7 % 5 == 0) + (e % 11 == 0) * 2; },
       [](int e) { return e % 3 == 0 ? 0 : e % 4; }, 8, [](int a) { return 1 + a % 3; },
       [](int a) { return 5 + a * 13 % 40; }, 60ms, [](int i) { return 20ms + i * 37 % 180 * 1ms; },
       5ms},
      {"heavy entries: one in twenty with 30 comment pages and 12 images", 240,
       [](int e) { return e % 20 == 7 ? 33 : 3 + e % 2; },
       [](int e) { return e % 20 == 7 ? 12 : e % 3 == 0; }, 8, always(2), always(15), 60ms,
       always(100ms), 0ms},
      {"images five times slower than pages", 200, always(3), always(1), 6, always(2), always(20),
       60ms, always(300ms), 0ms},
      {"images only in the second half of the diary", 200, always(3),
       [](int e) { return e < 100 ? 0 : 2; }, 6, always(2), always(20), 60ms, always(60ms), 0ms},
      {"albums half the work", 150, always(3), always(1), 12, picturePages, pictures, 60ms,
       always(100ms), 0ms},
      {"albums half the work, an earlier export in the folder", 150, always(3), always(1), 12,
       picturePages, pictures, 60ms, always(100ms), 0ms, true},
  };
  for (const SyntheticRun& run : runs) {
    SCOPED_TRACE(run.name);
    const Played played = play(run);
    int judged = 0;
    int held = 0;
    for (const Sample& sample : played.samples) {
      const double at = seconds(sample.time);
      if (sample.phase == RunPhase::DiaryListing) {
        EXPECT_FALSE(sample.timeLeft) << "at " << at;
        continue;
      }
      if (!sample.timeLeft) {
        // Only the first entries may still be without a figure, and, when no earlier export
        // guesses them, the albums until a few have been read.
        if (sample.phase == RunPhase::DiaryEntries) {
          EXPECT_LT(sample.time, played.end / 10) << "at " << at;
        } else {
          EXPECT_FALSE(run.earlierExport) << "at " << at;
          EXPECT_TRUE(sample.phase == RunPhase::AlbumListing || sample.phase == RunPhase::Albums)
              << "at " << at;
        }
        continue;
      }
      EXPECT_EQ(sample.albumsGuessed, run.earlierExport && sample.phase < RunPhase::Albums);
      const bool albumsKnown = sample.phase >= RunPhase::Albums || run.earlierExport;
      // A few albums read tell little of the others, 4 to 200 pictures each.
      if (albumsKnown && sample.phase != RunPhase::Albums) {
        EXPECT_TRUE(sample.timeLeft->high) << "at " << at;
      }
      const double real = seconds(played.end - sample.time);
      const double low = seconds(sample.timeLeft->low);
      if (sample.time < played.lastAnswer) {
        EXPECT_GT(low, 0) << "at " << at;
      }
      if (sample.time < played.end / 4) continue;
      ++judged;
      const bool below = !sample.timeLeft->high || real <= seconds(*sample.timeLeft->high) + 1e-3;
      held += low <= real + 1e-3 && below;
    }
    EXPECT_GE(held, judged * 9 / 10) << held << " of " << judged;
    ASSERT_TRUE(played.samples.back().timeLeft);
    EXPECT_EQ(*played.samples.back().timeLeft, (TimeLeft{0ms, 0ms}));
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
  // At most 7 entries of 2 pages and 10 images, and then the albums, not counted yet: the
  // diary is bounded, the whole is not.
  const std::optional<TimeLeft> left = estimator.timeLeft();
  ASSERT_TRUE(left);
  EXPECT_GT(left->low, 0ms);
  EXPECT_LE(left->low, 14 * 600ms + 10 * 600ms);
  EXPECT_FALSE(left->high);
  ASSERT_TRUE(left->countedHigh);
  EXPECT_GE(*left->countedHigh, 14 * 600ms);
  EXPECT_FALSE(estimator.albumsCounted());
  EXPECT_FALSE(estimator.albumsGuessed());
}

// An earlier export bounds the albums until their list is read, unless its diary is far from
// this one's: then it is taken for another account's.
TEST(TimeEstimator, AnEarlierExportGuessesTheAlbumsOfTheSameDiary) {
  for (const int entries : {10, 12, 40}) {
    SCOPED_TRACE(entries);
    TimeEstimator estimator(500ms);
    estimator.guessAlbums({10, 4, 80, 3});
    estimator.requestMade(RequestKind::Page, 100ms, 100ms);
    estimator.startPhase(RunPhase::DiaryEntries, entries);
    Duration now = 100ms;
    for (int entry = 1; entry <= 3; ++entry) {
      now += 600ms;
      estimator.requestMade(RequestKind::Page, 100ms, now);
      estimator.itemDone();
    }
    const bool sameDiary = entries != 40;
    EXPECT_EQ(estimator.albumsGuessed(), sameDiary);
    ASSERT_TRUE(estimator.timeLeft());
    EXPECT_EQ(estimator.timeLeft()->high.has_value(), sameDiary);
    // An album page each and 83 images, a fifth fewer at the least.
    if (sameDiary) {
      EXPECT_GE(estimator.timeLeft()->low, 0.8 * 87 * 500ms * 0.97);
    }
  }
}

TEST(TimeEstimator, ImagesLeftAreCountedExactlyWithTheOneInProgress) {
  TimeEstimator estimator(500ms);
  estimator.requestMade(RequestKind::Page, 100ms, 100ms);
  estimator.startPhase(RunPhase::DiaryEntries, 0);
  estimator.startPhase(RunPhase::Albums, 2);
  estimator.requestMade(RequestKind::Page, 100ms, 700ms);
  estimator.itemDone(4);
  // One album of four: the other may hold any number, and a floor alone would read as a figure.
  EXPECT_FALSE(estimator.timeLeft());
  estimator.requestMade(RequestKind::Page, 100ms, 1300ms);
  estimator.itemDone(6);
  EXPECT_TRUE(estimator.albumsCounted());

  estimator.startPhase(RunPhase::AlbumImages, 6);
  std::optional<TimeLeft> left = estimator.timeLeft();
  EXPECT_GE(left->low, 6 * 500ms * 0.97);
  EXPECT_LE(*left->high, 6 * (600ms + 250ms + 400ms) * 1.03);
  // The first image took 300 ms, and the one just stored is not left; one image alone says
  // little of the others.
  estimator.requestMade(RequestKind::Image, 300ms, 2100ms);
  left = estimator.timeLeft();
  EXPECT_LT(left->low, 5 * 800ms);
  EXPECT_GT(*left->high, 5 * 800ms);
  estimator.itemDone();
  EXPECT_EQ(estimator.timeLeft(), left);
  // Two alike: images now cost 800 ms, but for the site's drift either way.
  estimator.requestMade(RequestKind::Image, 300ms, 2900ms);
  estimator.itemDone();
  left = estimator.timeLeft();
  EXPECT_NEAR(left->low.count(), 4 * 800 * 0.97, 1);
  EXPECT_NEAR(left->high->count(), 4 * 800 * 1.03, 1);
  EXPECT_EQ(estimator.requests(), 5);
}

// A few images left vary as single images do, not only as the mean of many does: the range for
// the last two holds both being the slowest seen, and both the fastest.
TEST(TimeEstimator, TheLastImagesVaryAsSingleImagesDo) {
  TimeEstimator estimator(500ms);
  estimator.requestMade(RequestKind::Page, 100ms, 100ms);
  estimator.startPhase(RunPhase::DiaryEntries, 0);
  estimator.startPhase(RunPhase::Albums, 0);
  estimator.startPhase(RunPhase::AlbumImages, 42);
  Duration now = 100ms;
  for (int image = 0; image < 40; ++image) {
    const Duration transfer = image % 2 ? 900ms : 100ms;
    now += 500ms + transfer;
    estimator.requestMade(RequestKind::Image, transfer, now);
    estimator.itemDone();
  }
  const std::optional<TimeLeft> left = estimator.timeLeft();
  ASSERT_TRUE(left && left->high);
  EXPECT_GE(*left->high, 2 * (500ms + 900ms));
  EXPECT_LE(left->low, 2 * (500ms + 100ms));
}
