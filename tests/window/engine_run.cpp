#include "engine_run.h"

namespace mirebay::test {

RunFunction engineRun(std::string baseUrl, std::filesystem::path folder,
                      std::chrono::milliseconds pause) {
  return [=](const RunRequest& request, const ProgressCallback& progress,
             const CompleteCallback& complete) {
    RunSettings settings{baseUrl, folder, pause};
    settings.stop = request.stop;
    settings.summary = request.summary;
    settings.onStatus = request.status;
    settings.resumeFrom = request.resumeFrom;
    runExport(settings, request.cookies, progress, complete);
  };
}

}  // namespace mirebay::test
