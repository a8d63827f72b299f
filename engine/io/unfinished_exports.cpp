/*
 * Lists the export documents in a folder whose journal file still lies beside them, newest first;
 * a listing error just ends the scan early.
 */
#include "io/unfinished_exports.h"

#include <algorithm>
#include <system_error>

namespace mirebay {

std::vector<std::filesystem::path> unfinishedExports(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> found;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::filesystem::path& journal = it->path();
    const std::string name = journal.filename().string();
    // The journal must both start with "tavsns_" and end in ".journal".
    if (journal.extension() != ".journal" || !name.starts_with("tavsns_")) continue;
    std::filesystem::path document = journal;
    document.replace_extension(".txt");
    std::error_code missing;
    // A journal whose ".txt" is missing or not a regular file is skipped.
    if (std::filesystem::is_regular_file(document, missing)) found.push_back(document);
  }
  // The stamp is the date and time, digits first: the newest sorts last.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    // A descending string comparison; with stamps of equal length, a later stamp sorts first.
    return a.filename().string() > b.filename().string();
  });
  return found;
}

}  // namespace mirebay
