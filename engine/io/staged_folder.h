#pragma once

#include <filesystem>
#include <string_view>

namespace mirebay {

// A folder of new files built aside, under "<target>.tmp" beside its target, and swapped in whole
// once complete and on disk: a rebuild never leaves a file of an older build behind, and a failed
// one leaves the older folder as it was. Thousands of files are put on disk together once the last
// is written, rather than one sync each. Errors are ExportError of the file kind.
class StagedFolder {
 public:
  // Starts from an empty folder aside, whatever an earlier build left there.
  explicit StagedFolder(std::filesystem::path target);
  // Removes the folder built aside unless it was committed, quietly.
  ~StagedFolder();
  StagedFolder(const StagedFolder&) = delete;
  StagedFolder& operator=(const StagedFolder&) = delete;

  // A new regular file in the folder holding text; a name that is taken is an error.
  void writeFile(const std::filesystem::path& name, std::string_view text) const;
  // Puts every file on disk and moves the folder over the target, replacing what was there.
  void commit();

 private:
  std::filesystem::path m_target;
  std::filesystem::path m_aside;
  bool m_committed = false;
};

}  // namespace mirebay
