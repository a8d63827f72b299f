/*
 * Decides every archive file name and anchor before any page is rendered. planDiary keys each
 * entry and groups entries oldest first by month. It splits each month into pages bounded by image
 * count and estimated height, then gathers consecutive pages into per-year index ranges.
 * planAlbums keys albums, orders them, cuts each into fixed-size parts and lays out one photo page
 * per picture. The href helpers and the per-item index vectors are only meaningful for a plan
 * built by planArchive from the same document.
 */
#include "archive/archive_plan.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "archive/entry_height.h"
#include "archive/local_date.h"
#include "archive/stable_keys.h"

namespace mirebay {

namespace {

// Examples: 2012, 5, part 1 gives "2012-05.html"; part 3 gives "2012-05-3.html"; undated part 2
// gives "undated-2.html".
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

// Fills pages up to any bound; an entry beyond a bound on its own has a page alone.
void addDiaryPages(ArchivePlan& plan, const ExportDocument& document, int year, int month,
                   const std::vector<std::size_t>& entries) {
  // Pages before firstPage belong to earlier months, so the first entry of this month always finds
  // no current page and opens one.
  const std::size_t firstPage = plan.diaryPages.size();
  std::size_t images = 0;
  int height = 0;
  for (std::size_t index : entries) {
    const DocumentEntry& entry = document.entries[index];
    const std::size_t count = entryImageCount(entry);
    const int entryHeight = estimateEntryHeight(entry);
    DiaryPage* page = plan.diaryPages.size() > firstPage ? &plan.diaryPages.back() : nullptr;
    // A new page opens when the entry would push the page past 100 images or 4800 estimated
    // pixels. Image-less entries skip the image test. With heights of 3000 and then 2000, the
    // total of 5000 exceeds 4800, so the second entry starts part 2.
    if (!page || (count > 0 && images + count > kImagesPerPage) ||
        height + entryHeight > kPageHeight) {
      // A page always receives an entry as soon as it is created. So an entry that alone exceeds a
      // bound ends up alone on its page, and the next entry opens another page.
      if (!page || !page->entries.empty()) {
        plan.diaryPages.push_back({year, month, 0, 0, {}, {}});
        page = &plan.diaryPages.back();
      }
      images = 0;
      height = 0;
    }
    page->entries.push_back(index);
    // Records the entry's global index in diaryPages, which entryHref uses later.
    plan.entryPage[index] = plan.diaryPages.size() - 1;
    images += count;
    height += entryHeight;
  }
  // Parts are numbered only after the split, since their count is known only then. An empty list
  // adds no page, so a diary with no undated entries has no undated page.
  const int partCount = static_cast<int>(plan.diaryPages.size() - firstPage);
  for (int part = 1; part <= partCount; ++part) {
    DiaryPage& page = plan.diaryPages[firstPage + part - 1];
    page.part = part;
    page.partCount = partCount;
    page.fileName = diaryFileName(year, month, part);
  }
}

// Uses ceiling division with a minimum of 1, so an empty album still gets one page. For example,
// 130 pictures make three parts of 60, 60 and 10, named album-KEY.html, album-KEY-2.html and
// album-KEY-3.html.
void addAlbumPages(ArchivePlan& plan, std::size_t album, const std::string& key,
                   std::size_t pictures) {
  plan.albumFirstPage[album] = plan.albumPages.size();
  const int partCount =
      std::max(1, static_cast<int>((pictures + kPicturesPerPage - 1) / kPicturesPerPage));
  for (int part = 1; part <= partCount; ++part) {
    const std::size_t first = (part - 1) * kPicturesPerPage;
    std::string name = "album-" + key;
    if (part > 1) name += "-" + std::to_string(part);
    plan.albumPages.push_back({album, part, partCount, name + ".html", first,
                               std::min(kPicturesPerPage, pictures - first)});
  }
}

// Indexes sorted by date, oldest first; those without a valid date after them. The site lists
// newest first, so its order reversed is the order things happened.
template <typename Item>
std::vector<std::size_t> oldestFirst(const std::vector<Item>& items) {
  std::vector<std::pair<DateTime, std::size_t>> dated;
  std::vector<std::size_t> undated;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (auto date = items[i].date.local) {
      dated.emplace_back(*date, i);
    } else {
      undated.push_back(i);
    }
  }
  // Among equal dates, the higher document index sorts first, so items with the same date also
  // come out in reverse document order. Undated items are appended in reverse document order too:
  // indexes 2, 5 and 7 come out as 7, 5, 2.
  std::stable_sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) {
    return a.first < b.first || (a.first == b.first && a.second > b.second);
  });
  std::vector<std::size_t> order;
  for (const auto& item : dated) order.push_back(item.second);
  order.insert(order.end(), undated.rbegin(), undated.rend());
  return order;
}

void planDiary(ArchivePlan& plan, const ExportDocument& document) {
  const std::size_t count = document.entries.size();
  plan.entryAnchors.resize(count);
  plan.entryPage.resize(count);
  StableKeys keys;
  for (std::size_t i = 0; i < count; ++i) {
    const DocumentEntry& entry = document.entries[i];
    // keys.next receives the date and a text joining date, subject and body with newlines. Entries
    // are keyed in document order, before any sorting.
    plan.entryAnchors[i] =
        "e" + keys.next(entry.date, entry.date.text + '\n' + entry.subject + '\n' + entry.body);
  }

  // The std::map yields months in ascending key order. Each key is split back into year and month
  // as key / 100 and key % 100.
  std::map<int, std::vector<std::size_t>> months;
  std::vector<std::size_t> undated;
  for (std::size_t index : oldestFirst(document.entries)) {
    if (auto date = document.entries[index].date.local) {
      months[monthKey(*date)].push_back(index);
    } else {
      undated.push_back(index);
    }
  }
  for (const auto& [key, entries] : months) {
    addDiaryPages(plan, document, key / 100, key % 100, entries);
  }
  // Undated entries get year 0 and come after every month.
  addDiaryPages(plan, document, 0, 0, undated);

  for (std::size_t i = 0; i < plan.diaryPages.size(); ++i) {
    const int year = plan.diaryPages[i].year;
    // diaryPages are in year order with undated last, so each year's pages are contiguous and form
    // one IndexYear. endPage grows by one with each page of that year.
    if (plan.indexYears.empty() || plan.indexYears.back().year != year) {
      plan.indexYears.push_back({year,
                                 year == 0 ? std::string("entries-undated.html")
                                           : "entries-" + std::to_string(year) + ".html",
                                 i, i});
    }
    plan.indexYears.back().endPage = i + 1;
    plan.pageYear.push_back(plan.indexYears.size() - 1);
  }
}

void planAlbums(ArchivePlan& plan, const ExportDocument& document) {
  const std::size_t count = document.albums.size();
  plan.albumFirstPage.resize(count);
  plan.albumFirstPhoto.resize(count);
  std::vector<std::string> albumKeys(count);
  StableKeys keys;
  for (std::size_t i = 0; i < count; ++i) {
    const DocumentAlbum& album = document.albums[i];
    // Album keys are computed in document order. Pages and photo pages are then laid out in
    // albumOrder.
    albumKeys[i] =
        keys.next(album.date, album.date.text + '\n' + album.title + '\n' + album.description);
  }
  plan.albumOrder = oldestFirst(document.albums);
  for (std::size_t index : plan.albumOrder) {
    addAlbumPages(plan, index, albumKeys[index], document.albums[index].pictures.size());
  }
  // A second pass over albumOrder records where each album's photo pages begin.
  for (std::size_t index : plan.albumOrder) {
    plan.albumFirstPhoto[index] = plan.photoPages.size();
    for (std::size_t i = 0; i < document.albums[index].pictures.size(); ++i) {
      plan.photoPages.push_back(
          {index, i, "photo-" + albumKeys[index] + "-" + std::to_string(i + 1) + ".html"});
    }
  }
}

}  // namespace

// Counts comment images as well, because the images-per-page bound covers them too.
std::size_t entryImageCount(const DocumentEntry& entry) {
  std::size_t count = entry.images.size();
  for (const DocumentComment& comment : entry.comments) count += comment.images.size();
  return count;
}

std::string monthAnchor(const DiaryPage& page) {
  if (page.undated()) return "undated";
  char anchor[16];
  std::snprintf(anchor, sizeof anchor, "m%04d-%02d", page.year, page.month);
  return anchor;
}

std::string DiaryPage::title() const {
  std::string title = undated() ? "日付のない日記" : formatJapaneseMonth(year, month);
  if (partCount > 1) title += " (" + std::to_string(part) + "/" + std::to_string(partCount) + ")";
  return title;
}

std::string ArchivePlan::entryHref(std::size_t entry) const {
  return diaryPages[entryPage[entry]].fileName + "#" + entryAnchors[entry];
}

std::string ArchivePlan::monthIndexHref(std::size_t page) const {
  return indexYears[pageYear[page]].fileName + "#" + monthAnchor(diaryPages[page]);
}

// For example, picture index 75 falls on the album's part 2 (75 / 60 = 1) at anchor photo-76.
std::string ArchivePlan::pictureHref(std::size_t album, std::size_t picture) const {
  const AlbumPage& page = albumPages[albumFirstPage[album] + picture / kPicturesPerPage];
  return page.fileName + "#photo-" + std::to_string(picture + 1);
}

// The diary and the albums are planned independently into separate fields of the plan.
ArchivePlan planArchive(const ExportDocument& document) {
  ArchivePlan plan;
  planDiary(plan, document);
  planAlbums(plan, document);
  return plan;
}

}  // namespace mirebay
