/*
 * Turns the headless tool's arguments into a `CommandLine` and supplies its help text.
 * `parseCommandLine` reads every entry from index 0, so any program name must be removed first.
 * Flags set booleans; the three value options go through `optionValue`, which may consume the
 * following argument. Anything else throws `UsageError`, and conflicting options are rejected only
 * after the whole list has been read.
 */
#include "command_line.h"

namespace mirebay {

namespace {

// "--name value" or "--name=value"; advances index past what it used.
std::optional<std::string> optionValue(const std::vector<std::string>& arguments,
                                       std::size_t& index, const std::string& name) {
  const std::string& argument = arguments[index];
  // The "=" form may give an empty value, for example "--output-dir="; the caller rejects that.
  if (argument.starts_with(name + "=")) return argument.substr(name.size() + 1);
  // Only an exact match reaches here, so "--output-directory" is not taken as "--output-dir".
  if (argument != name) return std::nullopt;
  if (index + 1 >= arguments.size()) throw UsageError("option " + name + " needs a value");
  // Advancing `index` makes the caller's loop skip the value. The value is taken as it stands even
  // if it looks like an option: "--output-dir --help" sets the folder to "--help".
  return arguments[++index];
}

}  // namespace

// A repeated option overwrites the earlier value: "--resume a --resume b" keeps b. A repeated flag
// just stays set.
CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--help" || argument == "-h") {
      line.help = true;
    } else if (argument == "--version") {
      line.version = true;
    } else if (argument == "--no-retry") {
      line.noRetry = true;
    } else if (auto value = optionValue(arguments, i, "--output-dir")) {
      if (value->empty()) throw UsageError("option --output-dir needs a folder");
      line.outputDir = *value;
    } else if (auto document = optionValue(arguments, i, "--archive")) {
      if (document->empty()) throw UsageError("option --archive needs an export document");
      line.archive = *document;
    } else if (auto earlier = optionValue(arguments, i, "--resume")) {
      if (earlier->empty()) throw UsageError("option --resume needs an export document");
      line.resume = *earlier;
    } else if (argument.starts_with("-") && argument != "-") {
      throw UsageError("unknown option " + argument);
    } else {
      throw UsageError("unexpected argument \"" + argument + "\"");
    }
  }
  // Checked after the loop, so the order in which the options appear does not matter.
  if (line.archive && line.resume)
    throw UsageError("options --archive and --resume cannot be combined");
  if (line.archive && line.outputDir)
    throw UsageError(
        "options --archive and --output-dir cannot be combined: the archive is rebuilt beside "
        "its document");
  return line;
}

// The text starts right after `R"(`, so its first line is the usage line, and it ends with a
// newline.
std::string usageText() {
  return R"(Usage: mirebay-headless [--output-dir DIR] [--resume tavsns_STAMP.txt]
                        [--no-retry] < cookies
       mirebay-headless --archive tavsns_STAMP.txt
       mirebay-headless --help | --version

Exports one member's diary and albums from the SNS site without the window. The
session's cookie string (as document.cookie shows it in the signed-in browser:
"authchallenge=...; PHPSESSID=...; snsip=...") is read from standard input, never
from the command line. On a terminal, what is pasted is not shown.

Options:
  --output-dir DIR   write the export into DIR (it must exist and be writable)
  --archive DOC      rebuild the offline archive of the export document DOC, beside
                     DOC (tavsns_STAMP_archive/); not with --output-dir
  --resume DOC       go on from DOC, the document of an export that did not finish,
                     writing beside DOC unless --output-dir says otherwise: what its
                     journal (tavsns_STAMP.journal beside it) recorded is written
                     again without a request, as that run read it (later changes on
                     the site are only in a fresh export); its images that still hold
                     the recorded bytes are copied; the listings and everything else
                     are read again. The new run has its own stamp; once it is
                     complete, the unfinished exports it went on from are removed
                     from the folder
  --no-retry         after a failure that may pass (no connection, no answer in
                     time, a server error or 429), do not go on by itself
  -h, --help         show this help and exit
  --version          show the version and exit

Settings: the command line wins over the environment, which wins over the
settings file that the window's settings dialog (設定…) writes
($XDG_CONFIG_HOME/mirebay-exporter/mirebay-exporter.ini, else
~/.config/mirebay-exporter/mirebay-exporter.ini).
  MIREBAY_SNS_BASE_URL   the SNS base URL, scheme://host[:port]/segment/; there is
                         no built-in site
  MIREBAY_PORTAL_URL     the member portal URL (used by the window)
  MIREBAY_OUTPUT_DIR     the output folder; empty means unset. Default: the
                         program's folder when the user owns it (a build), else
                         "Mirebay Exporter" in the documents folder
  MIREBAY_AUTO_RESUME    1 (the default) or 0: whether a failure that may pass is
                         followed, after 30 s, 2 min and 5 min, by up to three
                         resumed runs
  MIREBAY_USER_AGENT     the User-Agent sent; empty means the program's own

Output: "progress P/M" and "status ..." lines on standard error while the export
runs, and "retry N/3 in T" lines while it waits to go on by itself; after a
complete export, the document's path and the counts on standard output. After a
failure, what was kept and a command that goes on from there.

Exit status: 0 complete, 1 failed (a line beginning "error:" on standard error),
2 usage error, 128+N stopped by signal N (130 SIGINT, 143 SIGTERM).
)";
}

}  // namespace mirebay
