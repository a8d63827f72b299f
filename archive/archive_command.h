#pragma once

#include <filesystem>
#include <ostream>

namespace mirebay {

// The runner's "--archive DOCUMENT": rebuilds the offline archive of an existing export document.
// Prints the archive's index page on out, and as warnings on err what a document cut off lacks
// and each missing image. Returns 0 when the archive was written (missing images and a cut
// document included), 1 with an "error:" line on err when it was not.
int runArchiveCommand(const std::filesystem::path& documentPath, std::ostream& out,
                      std::ostream& err);

}  // namespace mirebay
