#pragma once

#include <string>

#include "run/export_run.h"

namespace mirebay {

// "reused 812 of 1,004 entries, 3 of 10 albums, 1,500 of 2,210 images" for a resumed run's
// summary.
std::string describeReuse(const ExportSummary& summary);

}  // namespace mirebay
