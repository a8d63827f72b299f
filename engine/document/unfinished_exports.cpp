#include "document/unfinished_exports.h"

#include <fcntl.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "document/document_names.h"
#include "document/journal_records.h"
#include "io/file_descriptor.h"
#include "io/file_system.h"
#include "model/export_error.h"

namespace mirebay {

namespace {

using Kind = ExportFileName::Kind;

// The kinds of export file present for each stamp; a stamp is the date and time, digits first,
// so the newest sorts last.
std::map<std::string, std::map<Kind, std::string>> exportFiles(
    const std::filesystem::path& folder) {
  std::map<std::string, std::map<Kind, std::string>> files;
  for (const std::string& name : regularFileNames(folder))
    if (const std::optional<ExportFileName> parsed = parseExportFileName(name))
      files[parsed->stamp][parsed->kind] = name;
  return files;
}

// Only its start: a journal can hold hundreds of megabytes, and the window asks on every start.
bool isReadableJournal(const std::filesystem::path& journal) {
  try {
    readJournalSite(journal);
    return true;
  } catch (const ExportError&) {
    // Empty or damaged at its start: a run killed before it wrote it whole (an older version).
    return false;
  }
}

}  // namespace

std::filesystem::path unfinishedExportToOffer(const std::filesystem::path& folder) {
  const auto files = exportFiles(folder);
  for (auto stamp = files.rbegin(); stamp != files.rend(); ++stamp) {
    const std::map<Kind, std::string>& kinds = stamp->second;
    if (!kinds.contains(Kind::Document)) continue;
    if (!kinds.contains(Kind::Journal)) return {};  // a complete export is newer
    if (isReadableJournal(journalPath(folder, stamp->first)))
      return documentPath(folder, stamp->first);
  }
  return {};
}

void removeStrandedJournals(const std::filesystem::path& folder) {
  for (const auto& [stamp, kinds] : exportFiles(folder)) {
    for (const auto& [kind, name] : kinds) {
      const bool stranded =
          kind == Kind::StagedJournal || (kind == Kind::Journal && !kinds.contains(Kind::Document));
      if (!stranded || !isRegularFileItself(folder / name)) continue;
      // A run holds its journal's lock from the moment it creates it under the staged name.
      const FileDescriptor journal = openRegularFile(folder / name, O_RDONLY);
      if (journal.lock(false)) removeQuietly(folder / name);
    }
  }
}

}  // namespace mirebay
