/*
 * Runs writeArchive and reports the outcome. An exception becomes one "error:" line on err and
 * exit code 1. Otherwise a cut notice and each missing image go to err as warnings, a summary goes
 * to out, and the code is 0. Every text passes through forTerminal.
 */
#include "archive/archive_command.h"

#include <exception>

#include "archive/offline_archive.h"
#include "text/message_text.h"

namespace mirebay {

int runArchiveCommand(const std::filesystem::path& documentPath, std::ostream& out,
                      std::ostream& err) {
  ArchiveResult result;
  // Any std::exception stops the run here, before any warning or summary is printed.
  try {
    result = writeArchive(documentPath);
  } catch (const std::exception& error) {
    err << forTerminal(std::string("error: ") + error.what()) << '\n';
    return 1;
  }
  if (!result.cut.empty()) err << forTerminal("warning: " + result.cut) << '\n';
  for (const std::string& name : result.missingImages)
    err << forTerminal("warning: missing image " + name) << '\n';
  // Prints, for example, "3 entries, 5 comments, 2 albums, 40 pictures, 1 images missing".
  out << forTerminal("archive: " + result.indexPage.string()) << '\n'
      << result.entries << " entries, " << result.comments << " comments, " << result.albums
      << " albums, " << result.pictures << " pictures";
  if (!result.missingImages.empty())
    out << ", " << result.missingImages.size() << " images missing";
  out << '\n';
  return 0;
}

}  // namespace mirebay
