#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "ExportRun.h"
#include "FakeSns.h"
#include "SitePages.h"
#include "TempDir.h"

namespace mirebay::test {

// A fake site, a temporary output folder, and a run against them with a short pause.
class TRunFixture : public ::testing::Test {
 protected:
  TFakeSns Sns;
  TTempDir Output;
  std::vector<std::pair<int, int>> Reports;
  bool Completed = false;
  std::chrono::milliseconds Pause{1};

  std::string Base() const { return Sns.BaseURL(); }
  // The request target of a URL on the fake site.
  std::string Target(const std::string& AURL) const;
  TRunSettings Settings() const { return {Base(), Output.Path(), Pause}; }

  // Scripts an empty diary list and album list; tests add what they need on top.
  void ScriptEmptySite();
  void Run(const TStringList& ACookies = {"PHPSESSID=s1"}, bool AWithComplete = true);
  std::vector<int> Positions() const;

  // The run's export document (the only one in the output folder).
  std::filesystem::path DocumentPath() const;
  std::string Document() const;
  std::filesystem::path ImageFolder() const;
};

}  // namespace mirebay::test
