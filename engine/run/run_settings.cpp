/*
 * Builds the settings of one run, and its output folder, from the program's settings.
 */
#include "run/run_settings.h"

#include <optional>

#include "io/output_folder.h"

namespace mirebay {

RunSettings runSettingsFor(const Settings& settings, std::filesystem::path outputFolder,
                           const std::string& userAgent) {
  // Pause, stop, freeSpace and resumeFrom keep their defaults.
  RunSettings run{settings.snsBaseUrl, std::move(outputFolder)};
  run.limits = settings.limits;
  run.userAgent = settings.userAgent.empty() ? userAgent : settings.userAgent;
  return run;
}

std::filesystem::path outputFolderOf(const Settings& settings) {
  std::optional<std::filesystem::path> given;
  // An empty outputDir counts as none given.
  if (!settings.outputDir.empty()) given = settings.outputDir;
  return chooseOutputFolder(given);
}

}  // namespace mirebay
