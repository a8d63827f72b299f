#pragma once

#include <filesystem>
#include <ostream>

namespace mirebay {

// The runner's "--archive DOCUMENT": rebuilds the offline archive of an existing export document.
// Prints the archive's index page on out, and each missing image as a warning on err. Returns 0
// when the archive was written (missing images included), 1 with an "error:" line on err when
// it was not.
int runArchiveCommand(const std::filesystem::path& documentPath, std::ostream& out,
                      std::ostream& err);

}  // namespace mirebay
