#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "archive/archive_document.h"

namespace mirebay {

// A month holding more entries than this is split over several pages, so that no page grows
// with the size of the diary.
constexpr std::size_t kEntriesPerPage = 40;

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

struct ArchivePlan {
  std::vector<DiaryPage> diaryPages;    // oldest month first
  std::vector<std::string> albumFiles;  // one per album, in document order
};

ArchivePlan planArchive(const ArchiveDocument& document);

constexpr const char* kHomeFile = "index.html";
constexpr const char* kAlbumsFile = "albums.html";
constexpr const char* kStyleFile = "style.css";

}  // namespace mirebay
