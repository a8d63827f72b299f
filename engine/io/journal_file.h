#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "io/file.h"

namespace mirebay {

// A run's journal file, created empty as File creates it (only a regular file, no link
// followed). Each append is handed to the operating system before it returns, so it survives the
// program being killed; with sync it is also on disk, with all that was appended before it.
class JournalFile {
 public:
  explicit JournalFile(const std::filesystem::path& path) : m_file(path, 0) {}
  JournalFile(const JournalFile&) = delete;
  JournalFile& operator=(const JournalFile&) = delete;

  const std::filesystem::path& path() const { return m_file.path(); }
  void append(std::string_view bytes, bool sync = true);
  // Closes and deletes the file.
  void remove();

 private:
  File m_file;
};

}  // namespace mirebay
