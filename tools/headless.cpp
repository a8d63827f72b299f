// Runs one export without the window: the cookie string comes on standard input (never on the
// command line, where other users could read it).
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <iterator>
#include <stop_token>
#include <string>
#include <thread>

#include "archive/archive_command.h"
#include "archive/offline_archive.h"
#include "command_line.h"
#include "io/output_folder.h"
#include "io/settings.h"
#include "model/export_error.h"
#include "model/session_cookies.h"
#include "run/export_run.h"
#include "run/reuse_status.h"
#include "status_line.h"
#include "stored_settings_file.h"
#include "version.h"

namespace mirebay {
namespace {

constexpr const char* kProgram = "mirebay-headless";

// SIGINT and SIGTERM stop the run cleanly: they are blocked in every thread and taken by one
// that asks the run to stop, so the document is closed well-formed before the program ends.
class StopOnSignals {
 public:
  StopOnSignals() {
    sigemptyset(&m_signals);
    sigaddset(&m_signals, SIGINT);
    sigaddset(&m_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &m_signals, nullptr);
    std::thread([this] {
      int signal = 0;
      if (sigwait(&m_signals, &signal) != 0) return;
      m_signal = signal;
      // Before the run there is nothing to close: end at once (standard input may be a
      // terminal that never ends).
      if (!m_running) {
        static const char message[] = "error: stopped before the export started\n";
        [[maybe_unused]] auto written = ::write(STDERR_FILENO, message, sizeof message - 1);
        ::_exit(128 + signal);
      }
      m_source.request_stop();
    }).detach();
  }

  void runStarts() { m_running = true; }

  std::stop_token token() const { return m_source.get_token(); }
  int signal() const { return m_signal; }

 private:
  sigset_t m_signals;
  std::stop_source m_source;
  std::atomic<int> m_signal{0};
  std::atomic<bool> m_running{false};
};

std::string readCookieString() {
  if (isatty(STDIN_FILENO))
    std::cerr << kProgram
              << ": paste the session's cookie string (document.cookie of a signed-in page), "
                 "then press Ctrl-D\n";
  return {std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
}

std::string counts(const ExportSummary& summary) {
  return std::to_string(summary.entries) + " entries, " + std::to_string(summary.comments) +
         " comments, " + std::to_string(summary.albums) + " albums, " +
         std::to_string(summary.pictures) + " pictures, " + std::to_string(summary.imagesStored) +
         " images stored";
}

// The offline archive beside a document the run wrote, complete or not. A failure here leaves
// the export as it is and is only reported.
void writeArchiveOf(const ExportSummary& summary, std::ostream& out) {
  if (summary.document.empty()) return;
  try {
    const ArchiveResult archive = writeArchive(summary.document);
    out << "archive: " << archive.indexPage.string() << '\n';
  } catch (const std::exception& error) {
    std::cerr << kProgram << ": warning: no offline archive: " << error.what() << '\n';
  }
}

int exportFromStandardInput(const CommandLine& line) {
  StopOnSignals stopper;
  ExportSummary summary;
  try {
    const Settings settings = loadProgramSettings();  // a malformed setting is refused before anything
    std::optional<std::filesystem::path> given = line.outputDir;
    if (!given && !settings.outputDir.empty()) given = settings.outputDir;
    RunSettings run{settings.snsBaseUrl, chooseOutputFolder(given)};
    checkOutputFolder(run.outputFolder);
    applyLimits(settings, run);
    run.userAgent = settings.userAgent.empty() ? std::string(kProgram) + "/" + MIREBAY_VERSION
                                               : settings.userAgent;
    run.stop = stopper.token();
    run.summary = &summary;
    StatusLines statusLines;
    run.onStatus = [&statusLines](const RunStatus& status) {
      if (auto text = statusLines.take(status, std::chrono::steady_clock::now()))
        std::cerr << *text << '\n';
    };
    if (line.resume) run.resumeFrom = *line.resume;

    const std::vector<std::string> cookies = filterSessionCookies(readCookieString());
    if (cookies.size() != 3)
      std::cerr << kProgram << ": warning: " << cookies.size()
                << " session cookies found on standard input, expected 3 (authchallenge, "
                   "PHPSESSID, snsip)\n";
    bool complete = false;
    stopper.runStarts();
    runExport(
        run, cookies,
        [](std::int32_t position, std::int32_t maximum) {
          std::cerr << "progress " << position << '/' << maximum << '\n';
        },
        [&complete] { complete = true; });
    if (!complete) throw ExportError("the run ended without completing");
    std::cout << "document: " << summary.document.string() << '\n'
              << "images: " << summary.imageFolder.string() << '\n'
              << "exported: " << counts(summary) << '\n';
    if (line.resume) std::cout << describeReuse(summary) << '\n';
    writeArchiveOf(summary, std::cout);
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "error: " << error.what() << '\n';
    if (!summary.document.empty()) {
      std::cerr << kProgram << ": kept " << summary.document.string() << " and "
                << summary.imageFolder.string() << " (" << counts(summary) << ")\n";
      std::cerr << kProgram << ": to go on from there: " << kProgram << " --resume "
                << summary.document.string() << '\n';
    }
    writeArchiveOf(summary, std::cerr);
    if (const int signal = stopper.signal()) return 128 + signal;
    return 1;
  }
}

}  // namespace
}  // namespace mirebay

int main(int argc, char* argv[]) {
  using namespace mirebay;
  CommandLine line;
  try {
    line = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const UsageError& error) {
    std::cerr << kProgram << ": " << error.what() << "\n\n" << usageText();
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
