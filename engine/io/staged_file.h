#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

#include "io/file.h"
#include "io/staging_folder.h"

namespace mirebay {

// A file written under a hidden name of its own in a staging folder (made where no file of that
// name exists, so it cannot stand for any other file) and moved over its final name only once
// complete and on disk. On any other way out it is removed, so a file under a final name is
// always whole and no other file is ever touched.
class StagedFile {
 public:
  StagedFile(const StagingFolder& folder, std::size_t bufferSize);
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  void write(std::string_view data) { m_file->write(data); }
  // Closes the file once it is on disk, reporting a failed write, and moves it over target.
  // Something other than a regular file under target (a link, a FIFO, a folder) is an error and
  // stays as it is.
  void commit(const std::filesystem::path& target);

 private:
  std::optional<File> m_file;
  bool m_committed = false;
};

}  // namespace mirebay
