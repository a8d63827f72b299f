/*
 * Makes a journal file appear whole: its opening bytes are written and synced under a staged name,
 * which is then linked to the journal's name and dropped, so only the journal's name is left.
 */
#include "io/journal_file.h"

#include "io/file_descriptor.h"
#include "io/file_system.h"

namespace mirebay {

std::optional<JournalFile> JournalFile::create(const std::filesystem::path& path,
                                               const std::filesystem::path& stagedPath,
                                               std::string_view start) {
  std::optional<File> staged = File::createNew(stagedPath, 0);
  if (!staged) return std::nullopt;
  // The staged name goes on every way out: once linked, the journal's name holds the file.
  bool linked = false;
  try {
    staged->write(start);
    staged->sync();
    linked = linkFile(stagedPath, path);
  } catch (...) {
    removeQuietly(stagedPath);
    throw;
  }
  removeFile(stagedPath);
  // Unlinked, the staged name was the file's only name, so no file remains.
  if (!linked) return std::nullopt;
  staged->setPath(path);
  return JournalFile(std::move(*staged));
}

void JournalFile::append(std::string_view bytes, bool sync) {
  m_file.write(bytes);
  if (sync) m_file.sync();
}

void JournalFile::remove() {
  // Removing a second time does nothing.
  if (!m_file.isOpen()) return;
  m_file.close();
  removeFile(path());
}

}  // namespace mirebay
