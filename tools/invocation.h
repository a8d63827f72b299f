#pragma once

#include <string>
#include <vector>

#include "command_line.h"
#include "frontend/export_session.h"
#include "resume_command.h"
#include "run/run_settings.h"
#include "stop_on_signals.h"

namespace mirebay {

// What every run of one invocation shares, settled before the first request.
struct Invocation {
  RunSettings run;
  ResumeCommandParts command;
  ExportSession session;
  std::vector<std::string> cookies;
};

// The settings, the output folder and then the cookie string from standard input, each refused
// at once (ExportError) when it cannot be used; the session starts as the command line asks.
Invocation prepareInvocation(const CommandLine& line, const StopOnSignals& stopper);

}  // namespace mirebay
