#pragma once

#include <filesystem>
#include <optional>

#include "document/export_counts.h"

namespace mirebay {

// The counts of the newest complete export document in folder: named tavsns_<stamp>.txt,
// well-formed, holding "albums" and without a journal beside it (which a run that did not
// finish leaves). Only the few newest documents are read.
std::optional<ExportCounts> findEarlierExport(const std::filesystem::path& folder);

}  // namespace mirebay
