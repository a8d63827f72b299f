#pragma once

#include <istream>
#include <optional>

#include "model/time_estimator.h"

namespace mirebay {

// Counts the entries, albums, pictures and album covers of an export document without holding
// it: empty when the text is not a well-formed document or holds no "albums" (its run failed
// before them).
std::optional<ExportCounts> countExport(std::istream& document);

}  // namespace mirebay
