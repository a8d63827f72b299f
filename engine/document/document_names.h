#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace mirebay {

// An export's files stand side by side in its output folder, named by the run's stamp
// ("yyyymmdd_hhnnss"): the document tavsns_<stamp>.txt, its journal tavsns_<stamp>.journal,
// its images in <stamp>/ and its offline archive in tavsns_<stamp>_archive/.
std::string exportName(std::string_view stamp);
std::filesystem::path documentPath(const std::filesystem::path& folder, std::string_view stamp);
std::filesystem::path journalPath(const std::filesystem::path& folder, std::string_view stamp);
// The offline archive of the document at path, beside it: "<its stem>_archive" (for a run's
// document tavsns_<stamp>_archive/).
std::filesystem::path archiveFolderOf(const std::filesystem::path& document);
// The stamp an archive folder's name "tavsns_<stamp>_archive" carries; none for another name.
std::optional<std::string> stampOfArchive(std::string_view name);
// The folder a document named by path stands in: "." for a bare file name.
std::filesystem::path documentFolder(const std::filesystem::path& document);

// The stamp a name "tavsns_<stamp>" (a document's stem) carries; none for another name.
std::optional<std::string> stampOf(std::string_view name);

// Whether a stamp has the form a run makes, "yyyymmdd_hhnnss".
bool isRunStamp(std::string_view stamp);

}  // namespace mirebay
