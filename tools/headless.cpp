// Runs one export without the window: the cookie string comes on standard input (never on the
// command line, where other users could read it).
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <iterator>
#include <string>

#include "archive/archive_command.h"
#include "command_line.h"
#include "document/document_names.h"
#include "frontend/export_session.h"
#include "hidden_typing.h"
#include "io/file_system.h"
#include "io/output_folder.h"
#include "io/settings.h"
#include "model/export_error.h"
#include "model/session_cookies.h"
#include "resume_command.h"
#include "resume_countdown.h"
#include "reuse_status.h"
#include "run/export_run.h"
#include "run/retry_policy.h"
#include "status_line.h"
#include "stop_on_signals.h"
#include "stored_settings_file.h"
#include "text/message_text.h"
#include "version.h"

namespace mirebay {
namespace {

constexpr const char* kProgram = "mirebay-headless";

// On a terminal the pasted cookie string is not echoed: it is a password in all but name.
std::string readCookieString() {
  const HiddenTyping hidden;
  if (isatty(STDIN_FILENO))
    std::cerr << kProgram
              << ": paste the session's cookie string (document.cookie of a signed-in page), "
                 "then press Enter and Ctrl-D; what you paste is not shown\n";
  return {std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
}

std::string counts(const ExportSummary& summary) {
  return std::to_string(summary.entries) + " entries, " + std::to_string(summary.comments) +
         " comments, " + std::to_string(summary.albums) + " albums, " +
         std::to_string(summary.pictures) + " pictures, " + std::to_string(summary.imagesStored) +
         " images stored";
}

// Where the offline archive went (on out), or why there is none (a warning).
void tellArchive(const FinishedExport& finished, std::ostream& out) {
  if (!finished.archiveIndex.empty())
    out << forTerminal("archive: " + finished.archiveIndex.string()) << '\n';
  if (!finished.archiveProblem.empty())
    std::cerr << forTerminal(std::string(kProgram) +
                             ": warning: no offline archive: " + finished.archiveProblem)
              << '\n';
}

// Where a run writes: --output-dir, else beside the document it resumes from, else the
// environment or the settings file, else the default folder.
std::filesystem::path outputFolderFor(const CommandLine& line, const Settings& settings) {
  if (line.outputDir) return *line.outputDir;
  if (line.resume) return std::filesystem::absolute(*line.resume).parent_path();
  return outputFolderOf(settings);
}

// Whether document has its journal beside it: an export that did not finish. A document without
// one is a complete export.
bool hasJournal(const std::filesystem::path& document) {
  const std::optional<std::string> stamp = stampOf(document.stem().string());
  return stamp && pathExists(journalPath(documentFolder(document), *stamp));
}

// After a failure: what stayed on disk (only what is there) and the command that goes on from
// there, when there is something to go on from.
void tellWhatIsLeft(const ExportSummary& summary, const std::filesystem::path& resumeFrom,
                    const ResumeCommandParts& command) {
  const std::string program(kProgram);
  std::string kept;
  for (const std::filesystem::path& path : {summary.document, summary.imageFolder})
    if (!path.empty() && pathExists(path)) kept += (kept.empty() ? "" : " and ") + path.string();
  if (!kept.empty())
    std::cerr << forTerminal(program + ": kept " + kept + " (" + counts(summary) + ")") << '\n';
  if (resumeFrom.empty() || !pathExists(resumeFrom)) return;
  if (hasJournal(resumeFrom))
    std::cerr << forTerminal(program +
                             ": to go on from there: " + resumeCommand(command, resumeFrom))
              << '\n';
  else
    std::cerr << forTerminal(program + ": " + resumeFrom.string() +
                             " is a complete export (no journal beside it): nothing is left to "
                             "resume; run without --resume for a new export")
              << '\n';
}

// What every run of one invocation shares, settled before the first request.
struct Invocation {
  RunSettings run;
  ResumeCommandParts command;
  ExportSession session;
  std::vector<std::string> cookies;
};

// The test build's hooks: a short pause between requests and short waits before the automatic
// resumes, so that many runs fit in seconds. The program itself keeps the site's pacing.
void applyTestHooks([[maybe_unused]] Invocation& invocation) {
#ifdef MIREBAY_TEST_PAUSE
  if (const auto pause = wholeNumberSetting("MIREBAY_TEST_PAUSE_MS", "milliseconds"))
    invocation.run.pause = std::chrono::milliseconds(*pause);
  if (const auto wait = wholeNumberSetting("MIREBAY_TEST_RETRY_WAIT_SECONDS", "seconds"))
    invocation.session.setRetryWaits(
        [scheduled = scheduledRetryWaits(), wait = std::chrono::seconds(*wait)](
            int attempt) -> std::optional<std::chrono::milliseconds> {
          if (!scheduled(attempt)) return std::nullopt;
          return wait;
        });
#endif
}

// The settings, the output folder and then the cookie string, each refused at once when it
// cannot be used.
Invocation prepare(const CommandLine& line, const StopOnSignals& stopper) {
  Invocation invocation;
  // A malformed setting is refused before anything.
  const Settings settings = loadProgramSettings();
  checkSiteIsSet(settings);
  invocation.run = runSettingsFor(settings, outputFolderFor(line, settings),
                                  std::string(kProgram) + "/" + MIREBAY_VERSION);
  RunSettings& run = invocation.run;
  // An unusable folder is told before the cookie string is asked for.
  checkOutputFolder(run.outputFolder);
  run.stop = stopper.token();
  invocation.session.setAutoResume(settings.autoResume && !line.noRetry);
  if (line.resume) invocation.session.resumeFrom(*line.resume);
  applyTestHooks(invocation);

  ResumeCommandParts& command = invocation.command;
  command.program = executablePath();
  command.outputFolder = std::filesystem::absolute(run.outputFolder);
  command.cookieFile = standardInputFile();
  if (settings.snsBaseUrlFromEnvironment) command.baseUrlVariable = settings.snsBaseUrl;

  invocation.cookies = filterSessionCookies(readCookieString());
  if (invocation.cookies.size() != 3)
    std::cerr << kProgram << ": warning: " << invocation.cookies.size()
              << " session cookies found on standard input, expected 3 (authchallenge, "
                 "PHPSESSID, snsip)\n";
  return invocation;
}

void reportComplete(const FinishedExport& finished, bool resumed) {
  const ExportSummary& summary = finished.summary;
  std::cout << forTerminal("document: " + summary.document.string()) << '\n'
            << forTerminal("images: " + summary.imageFolder.string()) << '\n'
            << "exported: " << counts(summary) << '\n';
  if (resumed) {
    std::cout << describeReuse(summary) << '\n';
    // The stamps come from journals, which anyone may have written.
    if (const std::string age = describeReusedAge(summary); !age.empty())
      std::cout << forTerminal(age) << '\n';
  }
  for (const std::filesystem::path& removed : summary.removedRuns)
    std::cout << forTerminal("removed the unfinished export it completes: " + removed.string())
              << '\n';
  for (const KeptRun& kept : summary.keptRuns)
    std::cout << forTerminal(describeKeptRun(kept)) << '\n';
  tellArchive(finished, std::cout);
}

// Progress and status lines on standard error.
class StatusPrinter final : public RunObserver {
 public:
  void progressChanged(int position, int maximum) override {
    std::cerr << "progress " << position << '/' << maximum << '\n';
  }
  void statusChanged(const RunStatus& status) override {
    if (auto text = m_lines.take(status, std::chrono::steady_clock::now()))
      std::cerr << *text << '\n';
  }

 private:
  StatusLines m_lines;
};

int exportFromStandardInput(const CommandLine& line) {
  StopOnSignals stopper;
  Invocation invocation;
  try {
    invocation = prepare(line, stopper);
  } catch (const std::exception& error) {
    std::cerr << forTerminal(std::string("error: ") + error.what()) << '\n';
    return 1;
  }
  ExportSession& session = invocation.session;
  StatusPrinter printer;
  stopper.runStarts();
  for (;;) {
    const RunSettings run = session.nextRun(invocation.run);
    session.runStarted();
    const RunEnd end = ExportSession::runOnce(runExport, run, invocation.cookies, &printer);
    const NextStep next = session.ended(end, stopper.signal() != 0);
    if (!end.fault) {
      reportComplete(next.lastWritten, !run.resumeFrom.empty());
      return 0;
    }
    const std::string& message = end.fault->message;
    if (next.action == NextStep::Action::ResumeAfterWait) {
      // Not yet an "error:" line: that is kept for the end of a failed invocation.
      std::cerr << forTerminal(std::string(kProgram) + ": the export failed: " + message) << '\n'
                << kProgram
                << ": the cause may pass (no connection, no answer in time or a busy server), "
                   "so the export goes on from where it stopped after "
                << (next.waitAskedBySite ? "the wait the site asked for" : "a wait")
                << "; Ctrl-C ends it\n";
      if (waitToResume(std::chrono::ceil<std::chrono::seconds>(next.wait), next.attempt,
                       kMaxAutomaticResumes, stopper.token(), std::cerr, isatty(STDERR_FILENO),
                       next.waitAskedBySite))
        continue;
      session.cancelResume();
      std::cerr << "error: stopped while waiting to resume\n";
    } else {
      std::cerr << forTerminal("error: " + message) << '\n';
      if (next.refusedWait)
        std::cerr << kProgram << ": the site asks for a wait of " << durationText(*next.refusedWait)
                  << ", longer than the " << durationText(kLongestAskedWait)
                  << " the runner waits by itself: go on from there once it is over\n";
    }
    tellWhatIsLeft(end.finished.summary, next.resumable, invocation.command);
    tellArchive(next.lastWritten, std::cerr);
    if (const int signal = stopper.signal()) return 128 + signal;
    return 1;
  }
}

}  // namespace
}  // namespace mirebay

int main(int argc, char* argv[]) {
  using namespace mirebay;
  applyPatternJitSwitch();
  CommandLine line;
  try {
    line = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const UsageError& error) {
    // One line naming the mistake, and where the usage is, as GNU programs do.
    std::cerr << forTerminal(std::string(kProgram) + ": " + error.what()) << "\nTry '" << kProgram
              << " --help' for more information.\n";
    return 2;
  }
  if (line.help) {
    std::cout << usageText();
    return 0;
  }
  if (line.version) {
    std::cout << kProgram << ' ' << MIREBAY_VERSION << '\n';
    return 0;
  }
  if (line.archive) return runArchiveCommand(*line.archive, std::cout, std::cerr);
  return exportFromStandardInput(line);
}
