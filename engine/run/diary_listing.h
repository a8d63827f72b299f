#pragma once

#include <string>
#include <vector>

#include "model/progress.h"

namespace mirebay {

class ExportRun;

// Reads the diary list page and every page of every month; the edit links in listing order.
// Starts the run's progress.
std::vector<std::string> readDiaryListing(ExportRun& run, const ProgressCallback& onProgress);

}  // namespace mirebay
