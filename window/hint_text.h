#pragma once

#include <QString>
#include <chrono>
#include <filesystem>
#include <string>

namespace mirebay {

// What the hint line under the browser tells.
enum class Hint {
  Ready,          // how an export starts, or what must be set first
  AnotherExport,  // an export has ended: the run button starts the next
  Exporting,      // a run goes
  LoadFailed,     // the page did not open
  NotSignedIn,    // a page of the SNS without the session cookies
  ExportOver,     // a signed-in page of the SNS once an export has ended
  OutsideSns,     // the SNS's host, outside the SNS
  OtherSite,      // a page of neither the SNS nor its portal
  OutputProblem,  // the output folder cannot be used
  SignInAgain,    // the run that failed was signed out: the resumed run waits for a sign-in
};

// What the hints name of the window's state.
struct HintState {
  std::string snsBaseUrl;  // empty while no SNS is set
  std::filesystem::path outputFolder;
  QString outputProblem;             // outputProblemText; empty when the folder can be used
  std::filesystem::path unfinished;  // the unfinished export offered; empty when none
  bool connected = false;            // whether the browser has been given a page yet
  QString runButton;                 // the run button's text
  bool resumed = false;              // whether the run goes on from an earlier export
};

QString hintText(Hint hint, const HintState& state);

// Why the output folder cannot be used: the hint's line first, then the folder and the reason
// for the box that shows it whole.
QString outputProblemText(const std::filesystem::path& folder, const QString& reason);

// The wait before an automatic resume, left rounded up to the second: in the bar, and in the
// hint with how to stop it.
struct CountdownText {
  QString bar;
  QString hint;
};
CountdownText countdownText(bool askedBySite, std::chrono::milliseconds left, int attempt);

// When document's export started, "2024-01-01 12:00"; its file name when it holds no stamp.
QString startedAt(const std::filesystem::path& document);

}  // namespace mirebay
