#pragma once

#include <filesystem>
#include <vector>

namespace mirebay {

// Once a resumed run is complete and on disk (its outputs synced, its journal gone), the unfinished
// exports it went on from are only clutter that looks like a backup: each document of
// earlierDocuments that lies in outputFolder, still has its journal (so it was never completed) and
// that no run has open is removed with its journal, image folder and offline archive; anything else
// is left as it is. Returns the documents removed.
std::vector<std::filesystem::path> removeReplacedRuns(
    const std::filesystem::path& outputFolder,
    const std::vector<std::filesystem::path>& earlierDocuments);

}  // namespace mirebay
