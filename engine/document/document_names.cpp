#include "document/document_names.h"

#include "text/ascii.h"

namespace mirebay {

namespace {

constexpr std::string_view kPrefix = "tavsns_";
constexpr std::string_view kArchiveSuffix = "_archive";

}  // namespace

std::string exportName(std::string_view stamp) {
  return std::string(kPrefix) + std::string(stamp);
}

std::filesystem::path documentPath(const std::filesystem::path& folder, std::string_view stamp) {
  return folder / (exportName(stamp) + ".txt");
}

std::filesystem::path documentFolder(const std::filesystem::path& document) {
  return document.has_parent_path() ? document.parent_path() : std::filesystem::path(".");
}

std::filesystem::path journalPath(const std::filesystem::path& folder, std::string_view stamp) {
  return folder / (exportName(stamp) + ".journal");
}

std::filesystem::path archiveFolderOf(const std::filesystem::path& document) {
  return documentFolder(document) / (document.stem().string() + std::string(kArchiveSuffix));
}

std::optional<std::string> stampOfArchive(std::string_view name) {
  if (!name.ends_with(kArchiveSuffix)) return std::nullopt;
  return stampOf(name.substr(0, name.size() - kArchiveSuffix.size()));
}

std::optional<std::string> stampOf(std::string_view name) {
  if (!name.starts_with(kPrefix) || name.size() == kPrefix.size()) return std::nullopt;
  return std::string(name.substr(kPrefix.size()));
}

bool isRunStamp(std::string_view stamp) {
  if (stamp.size() != 15 || stamp[8] != '_') return false;
  for (std::size_t i = 0; i < stamp.size(); ++i) {
    if (i != 8 && !isAsciiDigit(stamp[i])) return false;
  }
  return true;
}

}  // namespace mirebay
