#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "archive/archive_document.h"

namespace mirebay {

// Bounds on one page, so that no page grows with the diary or an album. The images bound matters
// most: Chromium-based browsers honour loading="lazy" only for http(s), so from file:// every
// image of a page loads when it opens.
constexpr std::size_t kEntriesPerPage = 40;
constexpr std::size_t kImagesPerPage = 100;  // entries' and their comments' images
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

struct ArchivePlan {
  std::vector<DiaryPage> diaryPages;        // oldest month first
  std::vector<AlbumPage> albumPages;        // albums in document order, each album's parts in order
  std::vector<std::size_t> albumFirstPage;  // per album, its first page in albumPages
};

ArchivePlan planArchive(const ArchiveDocument& document);

constexpr const char* kHomeFile = "index.html";
constexpr const char* kAlbumsFile = "albums.html";
constexpr const char* kStyleFile = "style.css";

}  // namespace mirebay
