#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace mirebay {

// An unfinished export that a complete resumed run went on from and left in place, because it
// holds what the complete one does not: entries and albums no longer listed on the site (deleted,
// or another account's), and their images.
struct KeptRun {
  std::filesystem::path document;
  int entries = 0;
  int albums = 0;
  int images = 0;
};

// What a run has written: returned by a complete run and carried by a failed one, so that it
// also tells what a failed run left behind. The paths are empty until the document has been
// created.
struct ExportSummary {
  std::filesystem::path document;
  std::filesystem::path imageFolder;
  int entries = 0;
  int comments = 0;
  int albums = 0;
  int pictures = 0;
  int imagesStored = 0;

  // A resumed run: how many of the entries, albums and images stored above were taken from the
  // earlier run instead of the site.
  int reusedEntries = 0;
  int reusedAlbums = 0;
  int reusedImages = 0;
  // The stamps of the runs that read the reused entries and albums from the site, the oldest and
  // the newest; empty when none was reused.
  std::string oldestReused;
  std::string newestReused;

  // A complete resumed run: the unfinished exports it replaced and removed (their documents), and
  // those it left because they hold more.
  std::vector<std::filesystem::path> removedRuns{};
  std::vector<KeptRun> keptRuns{};
};

}  // namespace mirebay
