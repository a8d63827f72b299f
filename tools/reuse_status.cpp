/*
 * Words the reuse of a resumed run, the age of what it took over, and what a kept earlier export
 * holds, with numbers grouped by thousands.
 */
#include "reuse_status.h"

#include <vector>

#include "model/date_time.h"

namespace mirebay {

namespace {

// 1004 as "1,004".
std::string grouped(int number) {
  std::string digits = std::to_string(number);
  // A leading minus sign is skipped, so it never gets a comma after it.
  const std::size_t first = digits.front() == '-' ? 1 : 0;
  // Commas go in from the right every three digits. For -1234567 (8 characters, first digit at 1),
  // a comma goes in at 5 and then at 2, giving -1,234,567.
  for (std::size_t at = digits.size(); at > first + 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

std::string part(int reused, int total, const char* unit) {
  return grouped(reused) + " of " + grouped(total) + " " + unit;
}

// "1 album", "3 albums"; nothing for none.
std::string counted(int count, const char* one, const char* many) {
  // A count of zero vanishes, so describeKeptRun names only the kinds the kept export holds.
  return count == 0 ? std::string() : grouped(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string describeReuse(const ExportSummary& summary) {
  return "reused " + part(summary.reusedEntries, summary.entries, "entries") + ", " +
         part(summary.reusedAlbums, summary.albums, "albums") + ", " +
         part(summary.reusedImages, summary.imagesStored, "images");
}

std::string describeReusedAge(const ExportSummary& summary) {
  // Only entries and albums count here: a run that reused images alone gets no age line.
  if (summary.reusedEntries + summary.reusedAlbums == 0) return {};
  // When all reused items come from one run, its stamp is told once.
  const std::string when = summary.oldestReused == summary.newestReused
                               ? "the run of " + stampForReading(summary.oldestReused)
                               : "the runs of " + stampForReading(summary.oldestReused) + " to " +
                                     stampForReading(summary.newestReused);
  return "the reused entries and albums are as " + when +
         " read them; changes made to them on the site since then are only in a fresh export";
}

std::string describeKeptRun(const KeptRun& kept) {
  std::vector<std::string> parts;
  for (std::string part :
       {counted(kept.entries, "entry", "entries"), counted(kept.albums, "album", "albums"),
        counted(kept.images, "image", "images")})
    if (!part.empty()) parts.push_back(std::move(part));
  std::string held;
  for (std::size_t i = 0; i < parts.size(); ++i)
    held += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  return "kept the unfinished export " + kept.document.string() + ": it holds " + held +
         " that the complete export does not (no longer on the site, or read for another "
         "account); delete it once you no longer need them";
}

}  // namespace mirebay
