#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "HttpClient.h"
#include "JsonWriter.h"
#include "UCommon.h"

namespace mirebay {

// What one run needs from outside; tests point it at a loopback site and a temporary folder.
struct TRunSettings {
  std::string SnsBaseURL;
  std::filesystem::path OutputFolder;
  std::chrono::milliseconds Pause{500};
};

void RunExport(const TRunSettings& ASettings, const TStringList& ACookies,
               const TProgressProc& AProgress, const TCompleteProc& AComplete);

// Everything a run owns, released innermost first on every path out.
class TExportRun {
 public:
  TExportRun(const TRunSettings& ASettings, const TStringList& ACookies);

  const TRunSettings& Settings() const { return FSettings; }
  TProgress& Progress() { return FProgress; }

  // The pause before every request of the run but the first, a GET, the body as UTF-8 text
  // whatever the status.
  std::string FetchPage(const std::string& AURL);
  // The same pacing, the body streamed to ASink as it arrives.
  void Download(const std::string& AURL, const std::function<void(std::string_view)>& ASink);

  // The run's stamp and the paths it names; the stamp is taken once.
  void TakeStamp();
  const std::string& Stamp() const { return FStamp; }
  std::filesystem::path DocumentPath() const;
  std::filesystem::path ImageFolder() const;

 private:
  void Pace();

  TRunSettings FSettings;
  THttpClient FClient;
  TProgress FProgress;
  std::string FStamp;
  bool FFirstRequest = true;
};

// Reads pages AFirst, AFirst + 1, ... up to 100 until AReadPage says a page yielded nothing.
void PageThrough(int AFirst, const std::function<bool(int APage)>& AReadPage);

}  // namespace mirebay
