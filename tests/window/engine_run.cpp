/*
 * Builds run functions for the window tests. One passes each run to runExport with a fixed site,
 * folder and pause. The other returns an empty summary without writing anything.
 */
#include "engine_run.h"

namespace mirebay::test {

RunFunction engineRun(std::string baseUrl, std::filesystem::path folder,
                      std::chrono::milliseconds pause) {
  return [=](const RunSettings& given, const std::vector<std::string>& cookies,
             RunObserver* observer) {
    // From the caller's settings only stop and resumeFrom are kept.
    RunSettings settings{baseUrl, folder, pause, given.stop};
    settings.resumeFrom = given.resumeFrom;
    return runExport(settings, cookies, observer);
  };
}

RunFunction idleRun() {
  return [](const RunSettings&, const std::vector<std::string>&, RunObserver*) {
    return ExportSummary{};
  };
}

}  // namespace mirebay::test
