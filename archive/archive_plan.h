#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "document/document_reader.h"

namespace mirebay {

// Bounds on one page, so that no page grows with the diary or an album. The images bound matters
// most: Chromium-based browsers honour loading="lazy" only for http(s), so from file:// every
// image of a page loads when it opens. The height bound keeps a month's part to a few screens.
constexpr std::size_t kImagesPerPage = 100;  // entries' and their comments' images
constexpr int kPageHeight = 4800;            // estimated CSS pixels of entries at desktop width
constexpr std::size_t kPicturesPerPage = 60;

// One page of diary entries: a month, or a part of one; entries without a valid date share
// pages of their own (year 0), after the months.
struct DiaryPage {
  int year = 0;
  int month = 0;
  int part = 1;
  int partCount = 1;
  std::string fileName;
  std::vector<std::size_t> entries;  // indexes into the document's entries, oldest first

  bool undated() const { return year == 0; }
  // "2012年5月", "2012年5月 (2/3)" or "日付のない日記"
  std::string title() const;
};

// One page of an album's pictures: the whole album, or a part of it.
struct AlbumPage {
  std::size_t album = 0;
  int part = 1;
  int partCount = 1;
  std::string fileName;
  std::size_t firstPicture = 0;
  std::size_t pictureCount = 0;
};

// An album picture's page of its own.
struct PhotoPage {
  std::size_t album = 0;
  std::size_t picture = 0;
  std::string fileName;
};

// A year of the entry index: the diary pages of the year (or of the undated entries).
struct IndexYear {
  int year = 0;
  std::string fileName;  // "entries-2012.html", "entries-undated.html"
  std::size_t firstPage = 0;
  std::size_t endPage = 0;  // one past its last page in diaryPages
};

// Diary and albums read the same way, oldest first: the months, their entries and the albums
// follow time forward, so a later export adds at the end and older pages keep their names and
// parts.
struct ArchivePlan {
  std::vector<DiaryPage> diaryPages;      // oldest month first
  std::vector<std::string> entryAnchors;  // per entry: "e20120506-2130", stable across builds
  std::vector<std::size_t> entryPage;     // per entry: its page in diaryPages
  std::vector<IndexYear> indexYears;      // the entry index, a page a year: a page of all ten
                                          // thousand entries of a long diary opens slowly
  std::vector<std::size_t> pageYear;      // per diary page: its year in indexYears

  std::vector<std::size_t> albumOrder;       // albums oldest first, undated ones last
  std::vector<AlbumPage> albumPages;         // albums in albumOrder, each album's parts in order
  std::vector<std::size_t> albumFirstPage;   // per album, its first page in albumPages
  std::vector<std::size_t> albumFirstPhoto;  // per album, its first picture's page in photoPages
  std::vector<PhotoPage> photoPages;         // albums in albumOrder, each album's pictures in order

  // The page and anchor an entry is shown at: "2012-05-2.html#e20120506-2130".
  std::string entryHref(std::size_t entry) const;
  // A month's place in the entry index: "entries-2012.html#m2012-05".
  std::string monthIndexHref(std::size_t page) const;
  // The album page that shows a picture, at the picture: "album-20120503-1600.html#photo-2".
  std::string pictureHref(std::size_t album, std::size_t picture) const;
};

ArchivePlan planArchive(const ExportDocument& document);

// A month's place in its year of the entry index: "m2012-05", or "undated".
std::string monthAnchor(const DiaryPage& page);

// An entry's images and its comments'.
std::size_t entryImageCount(const DocumentEntry& entry);

constexpr const char* kHomeFile = "index.html";
constexpr const char* kEntryIndexFile = "entries.html";
constexpr const char* kAlbumsFile = "albums.html";
constexpr const char* kStyleFile = "style.css";

}  // namespace mirebay
