// Runs one export without the window: the cookie string comes on standard input (never on the
// command line, where other users could read it).
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <string>

#include "archive/archive_command.h"
#include "command_line.h"
#include "frontend/export_session.h"
#include "invocation.h"
#include "io/settings.h"
#include "outcome_lines.h"
#include "resume_countdown.h"
#include "run/retry_policy.h"
#include "status_line.h"
#include "stop_on_signals.h"
#include "text/message_text.h"
#include "version.h"

namespace mirebay {
namespace {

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

// Exit statuses: 0 for a complete export, 1 when preparation throws or the invocation fails, and
// 128 plus the signal's number when a signal was taken. The loop repeats only when an automatic
// resume is waited out.
int exportFromStandardInput(const CommandLine& line) {
  // Built before prepareInvocation, so a signal while the cookie string is still being read ends
  // the program at once, because runStarts has not yet been called.
  StopOnSignals stopper;
  Invocation invocation;
  try {
    // Any exception, not only ExportError, becomes a single error line and status 1.
    invocation = prepareInvocation(line, stopper);
  } catch (const std::exception& error) {
    std::cerr << forTerminal(std::string("error: ") + error.what()) << '\n';
    return 1;
  }
  ExportSession& session = invocation.session;
  StatusPrinter printer;
  // From here on a signal asks the run to stop instead of ending the program, so the document can
  // be closed well-formed.
  stopper.runStarts();
  for (;;) {
    const RunSettings run = session.nextRun(invocation.run);
    session.runStarted();
    const RunEnd end = ExportSession::runOnce(runExport, run, invocation.cookies, &printer);
    // The session is told whether a signal was taken, so it can tell a stop apart from a fault
    // that may pass.
    const NextStep next = session.ended(end, stopper.signal() != 0);
    if (!end.fault) {
      // The "resumed" flag depends on this run's resumeFrom, so a run that went on from an earlier
      // document also reports its reuse.
      reportComplete(next.lastWritten, !run.resumeFrom.empty());
      return 0;
    }
    if (next.action == NextStep::Action::ResumeAfterWait) {
      tellResumeComing(*end.fault, next);
      // The wait is rounded up to whole seconds, so a 1.2 s wait counts down 2 s and is never cut
      // short. A true result means the wait ran out without a stop, and the loop starts the next
      // attempt.
      if (waitToResume(std::chrono::ceil<std::chrono::seconds>(next.wait), next.attempt,
                       kMaxAutomaticResumes, stopper.token(), std::cerr, isatty(STDERR_FILENO),
                       next.waitAskedBySite))
        continue;
      session.cancelResume();
      std::cerr << "error: stopped while waiting to resume\n";
    } else {
      tellFailure(*end.fault, next);
    }
    tellWhatIsLeft(end.finished.summary, next, invocation.command);
    // This is the shell's convention for ending on a signal: SIGINT, which is 2, gives 130.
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
    // Status 2 keeps usage mistakes apart from failed exports, which give 1.
    return 2;
  }
  // Help wins over version, and both win over an archive rebuild or an export.
  if (line.help) {
    std::cout << usageText();
    return 0;
  }
  if (line.version) {
    std::cout << kProgram << ' ' << MIREBAY_VERSION << '\n';
    return 0;
  }
  // Rebuilding an archive neither reads standard input nor loads the settings here.
  if (line.archive) return runArchiveCommand(*line.archive, std::cout, std::cerr);
  return exportFromStandardInput(line);
}
