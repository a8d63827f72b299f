#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fake_sns.h"
#include "recording_observer.h"
#include "run/export_run.h"
#include "site_pages.h"
#include "temp_dir.h"

namespace mirebay::test {

// A fake site, a temporary output folder, and a run against them with a short pause.
class RunFixture : public ::testing::Test {
 protected:
  FakeSns sns;
  TempDir output;
  // What the runs below told, and whether the last one completed.
  RecordingObserver observed;
  bool completed = false;
  std::chrono::milliseconds pause{1};
  // Changes the settings of the runs below (limits, wait limit, User-Agent).
  std::function<void(RunSettings&)> tune;

  std::string base() const { return sns.baseUrl(); }
  // The request target of a URL on the fake site.
  std::string target(const std::string& url) const;
  RunSettings settings() const;

  // Scripts an empty diary list and album list; tests add what they need on top.
  void scriptEmptySite();
  void run(const std::vector<std::string>& cookies = {"PHPSESSID=s1"});
  std::vector<int> reportedPositions() const;

  // The run's export document (the only one in the output folder).
  std::filesystem::path documentPath() const;
  std::string documentText() const;
  std::filesystem::path imageFolder() const;
};

// The stamps a run started now may take, a few seconds either way, for planting files under
// the names of its outputs.
std::vector<std::string> stampsAroundNow();

}  // namespace mirebay::test
