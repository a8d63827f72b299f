#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirebay {

// The runner's name, as its lines and messages begin.
inline constexpr const char* kProgram = "mirebay-headless";

// What the headless runner was asked to do.
struct CommandLine {
  bool help = false;
  bool version = false;
  std::optional<std::filesystem::path> outputDir;
  // Rebuild the offline archive of this export document instead of running an export.
  std::optional<std::filesystem::path> archive;
  // Go on from the export document of a run that did not finish.
  std::optional<std::filesystem::path> resume;
  // No automatic resume after a failure that may pass.
  bool noRetry = false;
};

// A command line that cannot be understood; the message says why.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// arguments without the program's name.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// The --help text: usage, options, settings, standard input, exit statuses.
std::string usageText();

}  // namespace mirebay
