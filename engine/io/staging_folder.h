#pragma once

#include <filesystem>

#include "io/file_descriptor.h"

namespace mirebay {

// The folder a run stores its files in through StagedFile: created when missing, never used
// through a link, and locked while this is held, so that another run's clean-up leaves the
// staged files in it alone.
class StagingFolder {
 public:
  explicit StagingFolder(const std::filesystem::path& path);

  const std::filesystem::path& path() const { return m_folder.path(); }
  // A name for a new staged file: hidden, ".mirebay-" and random letters.
  std::filesystem::path stagedName() const;
  // The names of the files stored in it on disk.
  void sync() const { m_folder.sync(); }

 private:
  FileDescriptor m_folder;
};

// Removes the staged files that runs no longer running left in the folders directly inside
// folder: those of a folder whose lock nobody holds. Files of any other name are never touched.
void removeLeftoverStagedFiles(const std::filesystem::path& folder);

}  // namespace mirebay
