#pragma once

#include <filesystem>
#include <vector>

namespace mirebay {

// The export documents in folder that a run left unfinished: tavsns_<stamp>.txt with its
// journal tavsns_<stamp>.journal beside it, newest first. An unreadable folder holds none.
std::vector<std::filesystem::path> unfinishedExports(const std::filesystem::path& folder);

}  // namespace mirebay
