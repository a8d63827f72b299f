#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "io/limits.h"
#include "io/settings.h"

namespace mirebay {

// What one run needs from outside besides the session's cookies; tests point it at a loopback
// site and a temporary folder.
struct RunSettings {
  std::string snsBaseUrl;
  std::filesystem::path outputFolder;
  std::chrono::milliseconds pause{500};
  // A stop asked for aborts the transfer and cuts the pause short; the run then fails.
  std::stop_token stop{};

  // Limits against broken or hostile servers and a full disk.
  Limits limits{};
  // When set, tells the free space of the file system a folder is on; else the file system is
  // asked.
  std::function<std::uint64_t(const std::filesystem::path&)> freeSpace{};
  // Sent as the User-Agent header when not empty.
  std::string userAgent{};

  // When set, the earlier run's export document (tavsns_<stamp>.txt) to go on from: entries,
  // albums and images its journal recorded are written again without a request; the listings
  // and everything else are read as in a fresh run. A resumed run that fails before creating
  // its own document leaves this one the one to resume from.
  std::filesystem::path resumeFrom{};
  // The documents of the runs before resumeFrom in the same chain of resumes, when the caller
  // knows them; those that read an entry or album resumeFrom's journal carries are found without.
  // Once the run is complete, these and resumeFrom are removed when unfinished (see
  // removeReplacedRuns).
  std::vector<std::filesystem::path> earlierRuns{};
};

// A run with the program's settings (environment over the stored settings over the defaults)
// into outputFolder: their site and limits, and their User-Agent, else userAgent (the front
// end's own).
RunSettings runSettingsFor(const Settings& settings, std::filesystem::path outputFolder,
                           const std::string& userAgent);

// The output folder the settings name, else the default one (see chooseOutputFolder).
std::filesystem::path outputFolderOf(const Settings& settings);

}  // namespace mirebay
