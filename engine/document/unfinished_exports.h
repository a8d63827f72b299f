#pragma once

#include <filesystem>

namespace mirebay {

// The unfinished export in folder to offer going on from: the newest document a run left
// unfinished (its journal beside it), unless a complete export (a document without a journal)
// is newer, since then the person has exported afresh and the older one is only kept, no longer
// offered. Empty when there is none; an unreadable folder holds none.
std::filesystem::path unfinishedExportToOffer(const std::filesystem::path& folder);

}  // namespace mirebay
