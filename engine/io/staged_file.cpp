/*
 * Writes a file under a fresh random hidden name in a staging folder and renames it over its
 * target only on commit; the destructor deletes the file on every other way out.
 */
#include "io/staged_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "model/export_error.h"
#include "text/message_text.h"

namespace mirebay {

StagedFile::StagedFile(const StagingFolder& folder, std::size_t bufferSize) {
  // The exclusive create refuses a name that exists (even as a dangling link).
  while (!m_file) {
    // Each pass draws a new random name, so a name that is already taken just leads to another
    // try.
    if (std::optional<File> file = File::createNew(folder.stagedName(), bufferSize))
      m_file.emplace(std::move(*file));
  }
}

StagedFile::~StagedFile() {
  // After commit the data lives under its target, so there is nothing left to delete.
  if (m_committed) return;
  const std::filesystem::path path = m_file->path();
  // The file is closed before its name is unlinked.
  m_file.reset();
  ::unlink(path.c_str());
}

void StagedFile::commit(const std::filesystem::path& target) {
  m_file->close();
  struct stat status {};
  // lstat does not follow a link at target, so a symlink counts as in the way; a missing target
  // passes.
  if (::lstat(target.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
    throw ExportError("cannot store " + forMessage(target.string(), 1000) +
                          ": something other than a regular file is in the way",
                      FailureKind::File);
  renameFile(m_file->path(), target);
  m_committed = true;
}

}  // namespace mirebay
