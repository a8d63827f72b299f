#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "run_controller.h"

namespace mirebay::test {

// The real engine as the window's run, against baseUrl, writing into folder.
RunFunction engineRun(std::string baseUrl, std::filesystem::path folder,
                      std::chrono::milliseconds pause);

// A run that writes nothing and completes at once, for a window whose test starts none.
RunFunction idleRun();

}  // namespace mirebay::test
