#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace mirebay {

// The one owner of a run's journal file, created empty. Each append is handed to the operating
// system before it returns, so it survives the program being killed; with sync it is also on
// disk, with all that was appended before it.
class JournalFile {
 public:
  explicit JournalFile(const std::filesystem::path& path);
  ~JournalFile();  // closes quietly; the file stays
  JournalFile(const JournalFile&) = delete;
  JournalFile& operator=(const JournalFile&) = delete;

  const std::filesystem::path& path() const { return m_path; }
  void append(std::string_view bytes, bool sync = true);
  // Closes and deletes the file.
  void remove();

 private:
  std::filesystem::path m_path;
  int m_fd = -1;
};

// The whole content of a journal; throws ExportError naming the file.
std::string readJournalFile(const std::filesystem::path& path);

}  // namespace mirebay
