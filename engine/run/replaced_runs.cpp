#include "run/replaced_runs.h"

#include <fcntl.h>

#include <string_view>

#include "io/file_descriptor.h"

namespace mirebay {

namespace {

constexpr std::string_view kPrefix = "tavsns_";

// The stamp of tavsns_<stamp>.txt, empty for any other name; only the digits and underscore a
// run's stamp is made of, so that no name can point the removal at another folder.
std::string stampOf(const std::filesystem::path& document) {
  const std::string stem = document.stem().string();
  if (document.extension() != ".txt" || !stem.starts_with(kPrefix)) return {};
  std::string stamp = stem.substr(kPrefix.size());
  for (char c : stamp)
    if (!(c >= '0' && c <= '9') && c != '_') return {};
  return stamp;
}

bool isUnfinishedAndIdle(const std::filesystem::path& outputFolder,
                         const std::filesystem::path& document, const std::string& stamp) {
  std::error_code error;
  const std::filesystem::path journal = outputFolder / (std::string(kPrefix) + stamp + ".journal");
  return !stamp.empty() &&
         std::filesystem::equivalent(document.parent_path().empty() ? "." : document.parent_path(),
                                     outputFolder, error) &&
         std::filesystem::is_regular_file(std::filesystem::symlink_status(document, error)) &&
         std::filesystem::is_regular_file(std::filesystem::symlink_status(journal, error)) &&
         // A run holds its document's lock while it is open; the one taken here goes with the
         // descriptor.
         openRegularFile(document, O_RDONLY).lock(false);
}

}  // namespace

std::vector<std::filesystem::path> removeReplacedRuns(
    const std::filesystem::path& outputFolder,
    const std::vector<std::filesystem::path>& earlierDocuments) {
  std::vector<std::filesystem::path> removed;
  for (const std::filesystem::path& document : earlierDocuments) {
    const std::string stamp = stampOf(document);
    if (!isUnfinishedAndIdle(outputFolder, document, stamp)) continue;
    const std::string name = std::string(kPrefix) + stamp;
    std::error_code error;
    // The document first: without it the rest is no longer offered as an export to resume.
    if (!std::filesystem::remove(outputFolder / (name + ".txt"), error)) continue;
    std::filesystem::remove_all(outputFolder / stamp, error);
    std::filesystem::remove_all(outputFolder / (name + "_archive"), error);
    std::filesystem::remove(outputFolder / (name + ".journal"), error);
    removed.push_back(document);
  }
  return removed;
}

}  // namespace mirebay
