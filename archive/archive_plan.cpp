#include "archive/archive_plan.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "archive/local_date.h"

namespace mirebay {

namespace {

std::string pageFileName(int year, int month, int part) {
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

void addPages(ArchivePlan& plan, int year, int month, const std::vector<std::size_t>& entries) {
  const int partCount = static_cast<int>((entries.size() + kEntriesPerPage - 1) / kEntriesPerPage);
  for (int part = 1; part <= partCount; ++part) {
    DiaryPage page{year, month, part, partCount, pageFileName(year, month, part), {}};
    const auto first = entries.begin() + (part - 1) * kEntriesPerPage;
    page.entries.assign(first,
                        first + std::min<std::size_t>(kEntriesPerPage, entries.end() - first));
    plan.diaryPages.push_back(std::move(page));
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
  std::map<int, std::vector<std::pair<LocalDate, std::size_t>>> months;
  std::vector<std::size_t> undated;
  for (std::size_t i = 0; i < document.entries.size(); ++i) {
    if (auto date = parseLocalDate(document.entries[i].createdAt)) {
      months[date->monthKey()].emplace_back(*date, i);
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
    addPages(plan, key / 100, key % 100, entries);
  }
  addPages(plan, 0, 0, undated);
  for (std::size_t i = 0; i < document.albums.size(); ++i) {
    plan.albumFiles.push_back("album-" + std::to_string(i + 1) + ".html");
  }
  return plan;
}

}  // namespace mirebay
