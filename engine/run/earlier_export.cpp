/*
 * Finds the counts of the latest finished export in a folder, used for the progress guess.
 * Document names are filtered and sorted newest first, and at most three are tried. A document
 * with a journal beside it, or one that cannot be opened or counted, is passed over for the next.
 */
#include "run/earlier_export.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "document/document_names.h"
#include "document/export_counts.h"
#include "io/file_system.h"

namespace mirebay {

namespace {

constexpr std::size_t kDocumentsRead = 3;

bool isExportDocumentName(const std::string& name) {
  const std::optional<ExportFileName> parsed = parseExportFileName(name);
  return parsed && parsed->kind == ExportFileName::Kind::Document;
}

}  // namespace

std::optional<ExportCounts> findEarlierExport(const std::filesystem::path& folder) {
  std::vector<std::string> names = regularFileNames(folder);
  std::erase_if(names, [](const std::string& name) { return !isExportDocumentName(name); });
  // Stamps sort as the times they tell.
  std::sort(names.begin(), names.end(), std::greater<>());
  // Capping after sorting keeps the three newest, so a folder of many exports costs at most three
  // reads.
  if (names.size() > kDocumentsRead) names.resize(kDocumentsRead);
  for (const std::string& name : names) {
    const std::filesystem::path document = folder / name;
    if (pathExists(journalOf(document))) continue;
    std::ifstream in = openInputFile(document);
    if (!in) continue;
    if (std::optional<ExportCounts> counts = countExport(in)) return counts;
  }
  return std::nullopt;
}

}  // namespace mirebay
