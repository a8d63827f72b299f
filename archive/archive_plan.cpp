#include "archive/archive_plan.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "archive/local_date.h"

namespace mirebay {

namespace {

std::string diaryFileName(int year, int month, int part) {
  char name[48];
  if (year == 0) {
    std::snprintf(name, sizeof name, part == 1 ? "undated.html" : "undated-%d.html", part);
  } else if (part == 1) {
    std::snprintf(name, sizeof name, "%04d-%02d.html", year, month);
  } else {
    std::snprintf(name, sizeof name, "%04d-%02d-%d.html", year, month, part);
  }
  return name;
}

std::size_t imageCount(const ArchiveEntry& entry) {
  std::size_t count = entry.images.size();
  for (const ArchiveComment& comment : entry.comments) count += comment.images.size();
  return count;
}

// Fills pages up to either bound; an entry with more images than the bound has a page alone.
void addDiaryPages(ArchivePlan& plan, const ArchiveDocument& document, int year, int month,
                   const std::vector<std::size_t>& entries) {
  const std::size_t firstPage = plan.diaryPages.size();
  std::size_t images = 0;
  for (std::size_t index : entries) {
    const std::size_t count = imageCount(document.entries[index]);
    DiaryPage* page = plan.diaryPages.size() > firstPage ? &plan.diaryPages.back() : nullptr;
    if (!page || page->entries.size() == kEntriesPerPage ||
        (count > 0 && !page->entries.empty() && images + count > kImagesPerPage)) {
      plan.diaryPages.push_back({year, month, 0, 0, {}, {}});
      page = &plan.diaryPages.back();
      images = 0;
    }
    page->entries.push_back(index);
    images += count;
  }
  const int partCount = static_cast<int>(plan.diaryPages.size() - firstPage);
  for (int part = 1; part <= partCount; ++part) {
    DiaryPage& page = plan.diaryPages[firstPage + part - 1];
    page.part = part;
    page.partCount = partCount;
    page.fileName = diaryFileName(year, month, part);
  }
}

void addAlbumPages(ArchivePlan& plan, std::size_t album, std::size_t pictures) {
  plan.albumFirstPage.push_back(plan.albumPages.size());
  const int partCount =
      std::max(1, static_cast<int>((pictures + kPicturesPerPage - 1) / kPicturesPerPage));
  for (int part = 1; part <= partCount; ++part) {
    const std::size_t first = (part - 1) * kPicturesPerPage;
    std::string name = "album-" + std::to_string(album + 1);
    if (part > 1) name += "-" + std::to_string(part);
    plan.albumPages.push_back({album, part, partCount, name + ".html", first,
                               std::min(kPicturesPerPage, pictures - first)});
  }
}

}  // namespace

std::string DiaryPage::title() const {
  std::string title = undated() ? "日付のない日記" : formatJapaneseMonth(year, month);
  if (partCount > 1) title += " (" + std::to_string(part) + "/" + std::to_string(partCount) + ")";
  return title;
}

ArchivePlan planArchive(const ArchiveDocument& document) {
  // The listing gives entries newest month first; the archive reads forward in time.
  std::map<int, std::vector<std::pair<DateTime, std::size_t>>> months;
  std::vector<std::size_t> undated;
  for (std::size_t i = 0; i < document.entries.size(); ++i) {
    if (auto date = parseLocalDate(document.entries[i].createdAt)) {
      months[monthKey(*date)].emplace_back(*date, i);
    } else {
      undated.push_back(i);
    }
  }
  ArchivePlan plan;
  for (auto& [key, dated] : months) {
    std::stable_sort(dated.begin(), dated.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::size_t> entries;
    entries.reserve(dated.size());
    for (const auto& item : dated) entries.push_back(item.second);
    addDiaryPages(plan, document, key / 100, key % 100, entries);
  }
  addDiaryPages(plan, document, 0, 0, undated);
  for (std::size_t i = 0; i < document.albums.size(); ++i) {
    addAlbumPages(plan, i, document.albums[i].images.size());
  }
  return plan;
}

}  // namespace mirebay
