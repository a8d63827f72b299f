/*
 * Turns how an export ended into lines for the person. A complete export's document, image folder,
 * counts, reuse, removed and kept runs and archive go to standard output. A failure, the automatic
 * resume coming after it, and what a failed run left go to standard error. Every path and fault
 * message printed passes through forTerminal. headless.cpp calls reportComplete on success. On
 * failure it calls tellResumeComing or tellFailure, and then tellWhatIsLeft.
 */
#include "outcome_lines.h"

#include <iostream>
#include <string>

#include "command_line.h"
#include "document/document_names.h"
#include "io/file_system.h"
#include "reuse_status.h"
#include "run/retry_policy.h"
#include "status_line.h"
#include "text/message_text.h"

namespace mirebay {

namespace {

// The counts come in a fixed order. The same text serves the "exported:" line and the "kept" line.
std::string counts(const ExportSummary& summary) {
  return std::to_string(summary.entries) + " entries, " + std::to_string(summary.comments) +
         " comments, " + std::to_string(summary.albums) + " albums, " +
         std::to_string(summary.pictures) + " pictures, " + std::to_string(summary.imagesStored) +
         " images stored";
}

// Where the offline archive went (on out), or why there is none (a warning).
void tellArchive(const FinishedExport& finished, std::ostream& out) {
  // The index and the problem are checked on their own, so both lines, one or neither may appear.
  // The warning goes to standard error even when out is standard output.
  if (!finished.archiveIndex.empty())
    out << forTerminal("archive: " + finished.archiveIndex.string()) << '\n';
  if (!finished.archiveProblem.empty())
    std::cerr << forTerminal(std::string(kProgram) +
                             ": warning: no offline archive: " + finished.archiveProblem)
              << '\n';
}

// Whether document has its journal beside it: an export that did not finish. A document without
// one is a complete export.
bool hasJournal(const std::filesystem::path& document) {
  // The stamp is taken from the document's name without its extension. The journal is then looked
  // for by that stamp in the document's folder, and a name without a stamp counts as having no
  // journal.
  const std::optional<std::string> stamp = stampOf(document.stem().string());
  return stamp && pathExists(journalPath(documentFolder(document), *stamp));
}

}  // namespace

void reportComplete(const FinishedExport& finished, bool resumed) {
  const ExportSummary& summary = finished.summary;
  std::cout << forTerminal("document: " + summary.document.string()) << '\n'
            << forTerminal("images: " + summary.imageFolder.string()) << '\n'
            << "exported: " << counts(summary) << '\n';
  // Reuse is only worded for a run that went on from an earlier document.
  if (resumed) {
    std::cout << describeReuse(summary) << '\n';
    // The stamps come from journals, which anyone may have written.
    if (const std::string age = describeReusedAge(summary); !age.empty())
      std::cout << forTerminal(age) << '\n';
  }
  // There is one line per removed unfinished export, in the summary's order.
  for (const std::filesystem::path& removed : summary.removedRuns)
    std::cout << forTerminal("removed the unfinished export it completes: " + removed.string())
              << '\n';
  for (const KeptRun& kept : summary.keptRuns)
    std::cout << forTerminal(describeKeptRun(kept)) << '\n';
  tellArchive(finished, std::cout);
}

void tellResumeComing(const RunFault& fault, const NextStep& next) {
  std::cerr << forTerminal(std::string(kProgram) + ": the export failed: " + fault.message) << '\n'
            << kProgram
            << ": the cause may pass (no connection, no answer in time or a busy server), "
               "so the export goes on from where it stopped after "
            << (next.waitAskedBySite ? "the wait the site asked for" : "a wait")
            << "; Ctrl-C ends it\n";
}

void tellFailure(const RunFault& fault, const NextStep& next) {
  std::cerr << forTerminal("error: " + fault.message) << '\n';
  if (next.refusedWait)
    std::cerr << kProgram << ": the site asks for a wait of " << durationText(*next.refusedWait)
              << ", longer than the " << durationText(kLongestAskedWait)
              << " the runner waits by itself: go on from there once it is over\n";
}

void tellWhatIsLeft(const ExportSummary& summary, const NextStep& next,
                    const ResumeCommandParts& command) {
  // An empty path means the session found nothing to resume from.
  const std::filesystem::path& resumeFrom = next.resumable;
  const std::string program(kProgram);
  std::string kept;
  // The document and then the image folder are listed, only those still on disk, joined by " and
  // ". For example, both present give "kept DOC and IMAGES (counts)".
  for (const std::filesystem::path& path : {summary.document, summary.imageFolder})
    if (!path.empty() && pathExists(path)) kept += (kept.empty() ? "" : " and ") + path.string();
  if (!kept.empty())
    std::cerr << forTerminal(program + ": kept " + kept + " (" + counts(summary) + ")") << '\n';
  // A resumable path that is gone from disk gets no line at all.
  if (!resumeFrom.empty() && pathExists(resumeFrom)) {
    // The journal decides the line: with one, a pasteable command follows; without one, the
    // document is already complete.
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
  // Unlike on success, the archive line goes to standard error, and it tells the newest export
  // written rather than this run's.
  tellArchive(next.lastWritten, std::cerr);
}

}  // namespace mirebay
