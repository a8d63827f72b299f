#pragma once

#include <string>
#include <vector>

namespace mirebay {

class ExportRun;

// Stores each image in the run's image folder under the name the document gives it (the run's
// register); each counts as an item of the phase the caller has started.
void downloadImages(ExportRun& run, const std::vector<std::string>& imageUrls);

}  // namespace mirebay
