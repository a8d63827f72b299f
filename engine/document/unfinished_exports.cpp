#include "document/unfinished_exports.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "document/document_names.h"
#include "io/file_system.h"

namespace mirebay {

std::filesystem::path unfinishedExportToOffer(const std::filesystem::path& folder) {
  const std::vector<std::string> names = regularFileNames(folder);
  const std::set<std::string> present(names.begin(), names.end());
  // A stamp is the date and time, digits first: the newest sorts last.
  std::string newestUnfinished;
  std::string newestComplete;
  for (const std::string& name : names) {
    const std::filesystem::path file(name);
    if (file.extension() != ".txt") continue;
    const std::optional<std::string> stamp = stampOf(file.stem().string());
    if (!stamp || !isRunStamp(*stamp)) continue;
    const bool unfinished = present.contains(journalPath({}, *stamp).string());
    std::string& newest = unfinished ? newestUnfinished : newestComplete;
    newest = std::max(newest, *stamp);
  }
  if (newestUnfinished.empty() || newestUnfinished < newestComplete) return {};
  return documentPath(folder, newestUnfinished);
}

}  // namespace mirebay
