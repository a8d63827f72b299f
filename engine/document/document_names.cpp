/*
 * Builds the names of an export's files from a run's stamp, and reads the stamp back out of them.
 * Each path joins an output folder with "tavsns_" plus the stamp and an extension or suffix; the
 * image folder alone is the bare stamp. Going the other way, stampOf and documentStamp cut the
 * stamp out of a name, and isRunStamp checks its fixed shape. parseExportFileName tries the three
 * file kinds in turn through runStampBetween, which strips the kind's prefix and extension before
 * running both checks.
 */
#include "document/document_names.h"

#include <tuple>

#include "text/ascii.h"

namespace mirebay {

namespace {

constexpr std::string_view kPrefix = "tavsns_";
constexpr std::string_view kDocumentExtension = ".txt";
constexpr std::string_view kJournalExtension = ".journal";
constexpr std::string_view kStagedMark = ".";
constexpr std::string_view kArchiveSuffix = "_archive";

// The stamp of prefix + "tavsns_<stamp>" + extension, of the form a run makes.
std::optional<std::string> runStampBetween(std::string_view name, std::string_view prefix,
                                           std::string_view extension) {
  // Both ends must match before either is cut. For the staged journal, the leading "." is removed
  // here, so stampOf then sees a plain "tavsns_<stamp>".
  if (!name.starts_with(prefix) || !name.ends_with(extension)) return std::nullopt;
  name.remove_prefix(prefix.size());
  name.remove_suffix(extension.size());
  const std::optional<std::string> stamp = stampOf(name);
  // A stamp of another form, such as the one in "tavsns_backup.txt", is refused here even though
  // stampOf alone would accept it.
  if (!stamp || !isRunStamp(*stamp)) return std::nullopt;
  return stamp;
}

}  // namespace

std::string exportName(std::string_view stamp) {
  return std::string(kPrefix) + std::string(stamp);
}

std::filesystem::path documentPath(const std::filesystem::path& folder, std::string_view stamp) {
  return folder / (exportName(stamp) + std::string(kDocumentExtension));
}

std::filesystem::path journalPath(const std::filesystem::path& folder, std::string_view stamp) {
  return folder / (exportName(stamp) + std::string(kJournalExtension));
}

std::filesystem::path stagedJournalPath(const std::filesystem::path& folder,
                                        std::string_view stamp) {
  return folder / (std::string(kStagedMark) + exportName(stamp) + std::string(kJournalExtension));
}

std::filesystem::path imageFolderPath(const std::filesystem::path& folder, std::string_view stamp) {
  return folder / std::string(stamp);
}

std::filesystem::path archiveFolderPath(const std::filesystem::path& folder,
                                        std::string_view stamp) {
  return folder / (exportName(stamp) + std::string(kArchiveSuffix));
}

std::filesystem::path documentFolder(const std::filesystem::path& document) {
  // A bare "x.txt" has an empty parent path, so the current folder "." is returned explicitly
  // instead.
  return document.has_parent_path() ? document.parent_path() : std::filesystem::path(".");
}

std::filesystem::path journalOf(const std::filesystem::path& document) {
  // replace_extension swaps ".txt" for ".journal", or appends it when the document has no
  // extension. It works on a copy, so the argument stays unchanged.
  return std::filesystem::path(document).replace_extension(kJournalExtension);
}

std::filesystem::path archiveFolderOf(const std::filesystem::path& document) {
  // stem() drops only the last extension, so "a.b.txt" gives "a.b_archive".
  return documentFolder(document) / (document.stem().string() + std::string(kArchiveSuffix));
}

std::optional<std::string> stampOf(std::string_view name) {
  // A name that is exactly "tavsns_" is refused rather than giving an empty stamp.
  if (!name.starts_with(kPrefix) || name.size() == kPrefix.size()) return std::nullopt;
  return std::string(name.substr(kPrefix.size()));
}

std::optional<std::string> documentStamp(const std::filesystem::path& document) {
  if (document.extension() != kDocumentExtension) return std::nullopt;
  return stampOf(document.stem().string());
}

bool isRunStamp(std::string_view stamp) {
  // Fifteen bytes with "_" at index 8: eight digits, the underscore, then six digits.
  // "12345678_123456" passes, because the digits are never checked as a real date or time.
  if (stamp.size() != 15 || stamp[8] != '_') return false;
  for (std::size_t i = 0; i < stamp.size(); ++i) {
    if (i != 8 && !isAsciiDigit(stamp[i])) return false;
  }
  return true;
}

std::optional<ExportFileName> parseExportFileName(std::string_view name) {
  using Kind = ExportFileName::Kind;
  // The first kind that matches wins. A staged journal cannot be taken for a plain Journal: its
  // leading "." makes the name fail to start with "tavsns_" in stampOf.
  for (const auto& [kind, prefix, extension] :
       {std::tuple{Kind::Document, std::string_view(), kDocumentExtension},
        std::tuple{Kind::Journal, std::string_view(), kJournalExtension},
        std::tuple{Kind::StagedJournal, kStagedMark, kJournalExtension}}) {
    if (std::optional<std::string> stamp = runStampBetween(name, prefix, extension))
      return ExportFileName{kind, std::move(*stamp)};
  }
  return std::nullopt;
}

}  // namespace mirebay
