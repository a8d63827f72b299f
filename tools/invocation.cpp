#include "invocation.h"

#include <unistd.h>

#include <chrono>
#include <iostream>
#include <iterator>

#include "hidden_typing.h"
#include "io/output_folder.h"
#include "io/settings.h"
#include "model/session_cookies.h"
#include "stored_settings_file.h"
#include "version.h"

namespace mirebay {

namespace {

// On a terminal the pasted cookie string is not echoed: it is a password in all but name.
std::string readCookieString() {
  const HiddenTyping hidden;
  if (isatty(STDIN_FILENO))
    std::cerr << kProgram
              << ": paste the session's cookie string (document.cookie of a signed-in page), "
                 "then press Enter and Ctrl-D; what you paste is not shown\n";
  return {std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
}

// Where a run writes: --output-dir, else beside the document it resumes from, else the
// environment or the settings file, else the default folder.
std::filesystem::path outputFolderFor(const CommandLine& line, const Settings& settings) {
  if (line.outputDir) return *line.outputDir;
  if (line.resume) return std::filesystem::absolute(*line.resume).parent_path();
  return outputFolderOf(settings);
}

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

}  // namespace

Invocation prepareInvocation(const CommandLine& line, const StopOnSignals& stopper) {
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

}  // namespace mirebay
