#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "io/file.h"

namespace mirebay {

// A run's journal file. It comes into being whole: its opening bytes are written and synced
// under a staged name and only then take the journal's name, so that a program killed at any
// point leaves either no journal or one that begins well. Each append is handed to the operating
// system before it returns, so it survives the program being killed; with sync it is also on
// disk, with all that was appended before it. The file is locked while held.
class JournalFile {
 public:
  // The journal at path holding start, made through stagedPath (only a regular file, no link
  // followed); nothing when a regular file already has either name.
  static std::optional<JournalFile> create(const std::filesystem::path& path,
                                           const std::filesystem::path& stagedPath,
                                           std::string_view start);
  JournalFile(JournalFile&&) = default;
  JournalFile& operator=(JournalFile&&) = delete;
  JournalFile(const JournalFile&) = delete;
  JournalFile& operator=(const JournalFile&) = delete;

  const std::filesystem::path& path() const { return m_file.path(); }
  void append(std::string_view bytes, bool sync = true);
  // Closes and deletes the file.
  void remove();

 private:
  explicit JournalFile(File file) : m_file(std::move(file)) {}

  File m_file;
};

}  // namespace mirebay
