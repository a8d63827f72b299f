// The status a whole run reports against the fake site: its phases in order, the items of each,
// every request counted, and the time left once it can be told.
#include "run/status_reporter.h"

#include <fstream>
#include <thread>

#include "model/run_status.h"
#include "run/export_run.h"
#include "run_fixture.h"

using namespace mirebay;
using namespace mirebay::test;

namespace {

struct PhaseEnd {
  RunPhase phase;
  int done;
  int total;
};

class RunStatusReports : public RunFixture {
 protected:
  // The last status of each phase, in the order the phases came.
  std::vector<PhaseEnd> phaseEnds() const {
    std::vector<PhaseEnd> ends;
    for (const RunStatus& status : observed.statuses) {
      if (ends.empty() || ends.back().phase != status.phase) ends.push_back({status.phase, 0, 0});
      ends.back().done = status.done;
      ends.back().total = status.total;
    }
    return ends;
  }

  void image(const std::string& name) {
    sns.setPage("/sns/img.php?filename=" + name + "&m=pc", "image " + name, 200, "image/jpeg");
  }

  // Two months (three entries, four diary images) and two albums (three images).
  void scriptSite() {
    sns.setPage("/sns/?m=pc&a=page_fh_diary_list",
                diaryListPage({"./?m=pc&amp;a=page_fh_diary_list&amp;ym=1",
                               "./?m=pc&amp;a=page_fh_diary_list&amp;ym=2"}));
    sns.setPage("/sns/?m=pc&a=page_fh_diary_list&ym=1&page=1",
                monthPage({"./?m=pc&amp;a=page_h_diary_edit&amp;id=1",
                           "./?m=pc&amp;a=page_h_diary_edit&amp;id=2"}));
    sns.setPage("/sns/?m=pc&a=page_fh_diary_list&ym=2&page=1",
                monthPage({"./?m=pc&amp;a=page_h_diary_edit&amp;id=3"}));
    const std::vector<std::vector<std::string>> entryImages = {
        {"e1.jpg"}, {}, {"e3a.jpg", "e3b.jpg"}};
    for (int id = 1; id <= 3; ++id) {
      std::vector<std::string> links;
      for (const std::string& name : entryImages[id - 1])
        links.push_back("./img.php?filename=" + name + "&amp;m=pc");
      sns.setPage("/sns/?m=pc&a=page_h_diary_edit&id=" + std::to_string(id),
                  editPage({.subject = "日記 " + std::to_string(id), .imageLinks = links}));
      sns.setPage("/sns/?m=pc&a=page_fh_diary&id=" + std::to_string(id),
                  viewPage("2012年<br />5月6日<br />21:30"));
    }
    sns.setPage("/sns/?m=pc&a=page_fh_diary&id=1&order=asc&page=1",
                commentPage({{.photoLinks = {"./img.php?filename=c1.jpg&amp;m=pc"}}}));
    sns.setPage("/sns/?m=pc&a=page_fh_album_list&page=1",
                albumListPage({"./?m=pc&amp;a=page_fh_album&amp;id=1",
                               "./?m=pc&amp;a=page_fh_album&amp;id=2"}));
    sns.setPage("/sns/?m=pc&a=page_fh_album&id=1",
                albumPage({.coverSource = "./img.php?filename=cover1.jpg&amp;m=pc",
                           .pictures = {{"./img.php?filename=p1.jpg&amp;m=pc", "一"},
                                        {"./img.php?filename=p2.jpg&amp;m=pc", "二"}}}));
    sns.setPage("/sns/?m=pc&a=page_fh_album&id=2", albumPage({}));
    for (const char* name :
         {"e1.jpg", "c1.jpg", "e3a.jpg", "e3b.jpg", "cover1.jpg", "p1.jpg", "p2.jpg"})
      image(name);
  }
};

}  // namespace

TEST_F(RunStatusReports, PhasesInOrderWithTheirItemsAndEveryRequestCounted) {
  scriptSite();
  run();

  const std::vector<PhaseEnd> ends = phaseEnds();
  const std::vector<PhaseEnd> expected = {
      {RunPhase::DiaryListing, 2, 2}, {RunPhase::DiaryEntries, 3, 3},
      {RunPhase::DiaryImages, 4, 4},  {RunPhase::AlbumListing, 2, 0},  // list pages 1 and 2
      {RunPhase::Albums, 2, 2},       {RunPhase::AlbumImages, 3, 3},
  };
  ASSERT_EQ(ends.size(), expected.size());
  for (std::size_t i = 0; i < ends.size(); ++i) {
    EXPECT_EQ(ends[i].phase, expected[i].phase) << i;
    EXPECT_EQ(ends[i].done, expected[i].done) << i;
    EXPECT_EQ(ends[i].total, expected[i].total) << i;
  }

  const RunStatus* previous = nullptr;
  for (const RunStatus& status : observed.statuses) {
    EXPECT_TRUE(status.phase == RunPhase::AlbumListing || status.done <= status.total);
    EXPECT_EQ(status.albumsCounted, status.phase >= RunPhase::Albums);
    // No figure during the diary listing, nor before all three entries have been read. With no
    // earlier export to guess the albums, only the diary is bounded, the albums coming after;
    // from the album list on, no figure until both albums have been read.
    const bool estimated = (status.phase == RunPhase::DiaryEntries && status.done == 3) ||
                           status.phase == RunPhase::DiaryImages ||
                           (status.phase == RunPhase::Albums && status.done == 2) ||
                           status.phase == RunPhase::AlbumImages;
    EXPECT_EQ(status.timeLeft.has_value(), estimated);
    EXPECT_FALSE(status.albumsGuessed);
    if (status.timeLeft && status.phase < RunPhase::AlbumListing) {
      EXPECT_FALSE(status.timeLeft->high);
      EXPECT_TRUE(status.timeLeft->countedHigh);
    }
    if (previous) {
      EXPECT_GE(status.requests, previous->requests);
      EXPECT_LE(status.requests, previous->requests + 1);
      EXPECT_GE(status.elapsed, previous->elapsed);
      EXPECT_LE(status.done - (status.phase == previous->phase ? previous->done : 0), 1);
    }
    previous = &status;
  }
  // Listing 5, entries 3 x 2 + 4 comment pages, 4 images, album list 2, albums 3, 3 images.
  EXPECT_EQ(observed.statuses.back().requests, 27);
  EXPECT_EQ(static_cast<std::size_t>(observed.statuses.back().requests), sns.requests().size());
  EXPECT_EQ(observed.statuses.back().timeLeft, (TimeLeft{{}, std::chrono::milliseconds(0)}));
}

// A complete export already in the output folder guesses the albums of the next run until their
// list is read; one that left its journal (it did not finish) is not taken.
TEST_F(RunStatusReports, AnEarlierExportInTheFolderGuessesTheAlbums) {
  scriptSite();
  run();
  // Every status with a figure before the albums are read says whether they are guessed.
  const auto expectGuessed = [this](bool guessed) {
    for (const RunStatus& status : observed.statuses) {
      if (!status.timeLeft) continue;
      const bool diary = status.phase < RunPhase::AlbumListing;
      EXPECT_EQ(status.albumsGuessed, guessed && status.phase < RunPhase::Albums);
      if (diary) {
        EXPECT_EQ(status.timeLeft->high.has_value(), guessed);
      }
    }
  };
  expectGuessed(false);

  observed.statuses.clear();
  std::this_thread::sleep_for(std::chrono::seconds(1));  // a stamp of its own
  run();
  expectGuessed(true);

  // Both documents now with a journal beside them, as if neither had finished.
  for (const auto& item : std::filesystem::directory_iterator(output.path()))
    if (item.path().extension() == ".txt")
      std::ofstream(std::filesystem::path(item.path()).replace_extension(".journal"));
  observed.statuses.clear();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  run();
  expectGuessed(false);
}

TEST_F(RunStatusReports, EmptySiteStillGoesThroughEveryPhase) {
  scriptEmptySite();
  run();
  const std::vector<PhaseEnd> ends = phaseEnds();
  ASSERT_EQ(ends.size(), 6u);
  for (const PhaseEnd& end : ends) {
    EXPECT_EQ(end.total, 0);
    EXPECT_EQ(end.done, end.phase == RunPhase::AlbumListing ? 1 : 0);
  }
  EXPECT_EQ(observed.statuses.back().requests, 2);
  EXPECT_EQ(observed.statuses.back().timeLeft, (TimeLeft{{}, std::chrono::milliseconds(0)}));
}
