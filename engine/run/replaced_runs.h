#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "run/export_summary.h"
#include "run/resume_source.h"

namespace mirebay {

// What a complete export holds: the links of its entries and albums, the URLs of its images.
struct ExportContents {
  std::set<std::string> entries;
  std::set<std::string> albums;
  std::set<std::string> images;
};

struct ReplacedRuns {
  std::vector<std::filesystem::path> removed;
  std::vector<KeptRun> kept;
};

// Once a resumed run is complete and on disk (its outputs synced, its journal gone), the unfinished
// exports it went on from are only clutter that looks like a backup, unless they hold what it does
// not. Each document of earlierDocuments that lies in outputFolder, still has its journal (so it
// was never completed) and that no run has open is removed with its journal, image folder and
// offline archive when the complete export holds everything recorded of it: every entry and album
// its run read (and every one read by a run that is not among these), every image stored in its
// image folder. One that holds more is kept and told; anything else is left as it is.
ReplacedRuns removeReplacedRuns(const std::filesystem::path& outputFolder,
                                const std::vector<std::filesystem::path>& earlierDocuments,
                                const ResumeSource::Recorded& recorded,
                                const ExportContents& complete);

}  // namespace mirebay
