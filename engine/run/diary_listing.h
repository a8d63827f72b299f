#pragma once

#include <string>
#include <vector>

namespace mirebay {

class ExportRun;

// Reads the diary list page and every page of every month; the edit links in listing order.
std::vector<std::string> readDiaryListing(ExportRun& run);

}  // namespace mirebay
