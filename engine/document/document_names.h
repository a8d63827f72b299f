#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace mirebay {

// An export's files stand side by side in its output folder, named by the run's stamp
// ("yyyymmdd_hhnnss"): the document tavsns_<stamp>.txt, its journal tavsns_<stamp>.journal
// (first written under the hidden staged name .tavsns_<stamp>.journal), its images in <stamp>/
// and its offline archive in tavsns_<stamp>_archive/.
std::string exportName(std::string_view stamp);
std::filesystem::path documentPath(const std::filesystem::path& folder, std::string_view stamp);
std::filesystem::path journalPath(const std::filesystem::path& folder, std::string_view stamp);
std::filesystem::path stagedJournalPath(const std::filesystem::path& folder,
                                        std::string_view stamp);
std::filesystem::path imageFolderPath(const std::filesystem::path& folder, std::string_view stamp);
std::filesystem::path archiveFolderPath(const std::filesystem::path& folder,
                                        std::string_view stamp);
// The offline archive of the document at path, beside it: "<its stem>_archive" (for a run's
// document tavsns_<stamp>_archive/).
std::filesystem::path archiveFolderOf(const std::filesystem::path& document);
// The folder a document named by path stands in: "." for a bare file name.
std::filesystem::path documentFolder(const std::filesystem::path& document);
// The journal beside the document named by path.
std::filesystem::path journalOf(const std::filesystem::path& document);

// The stamp a name "tavsns_<stamp>" (a document's stem) carries; none for another name.
std::optional<std::string> stampOf(std::string_view name);
// The stamp of a document named tavsns_<stamp>.txt, whatever the stamp's form; none for another
// name.
std::optional<std::string> documentStamp(const std::filesystem::path& document);

// Whether a stamp has the form a run makes, "yyyymmdd_hhnnss".
bool isRunStamp(std::string_view stamp);

// A file name in an output folder that a run makes, with a stamp of the form a run makes.
struct ExportFileName {
  enum class Kind { Document, Journal, StagedJournal };
  Kind kind;
  std::string stamp;
};
std::optional<ExportFileName> parseExportFileName(std::string_view name);

}  // namespace mirebay
