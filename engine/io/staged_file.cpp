#include "io/staged_file.h"

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>

#include "model/export_error.h"
#include "text/message_text.h"

namespace mirebay {

namespace {

std::string hiddenName() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 random{std::random_device{}()};
  std::string name = ".mirebay-";
  for (int i = 0; i < 12; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
  return name;
}

}  // namespace

StagedFile::StagedFile(const std::filesystem::path& folder, std::size_t bufferSize) {
  // A link in place of the folder would take the files elsewhere.
  struct stat folderStatus {};
  if (::lstat(folder.c_str(), &folderStatus) == 0 && S_ISLNK(folderStatus.st_mode))
    throw ExportError("cannot create a file in " + forMessage(folder.string(), 1000) +
                          ": a symbolic link is in the way of the folder",
                      FailureKind::File);
  // The exclusive create refuses a name that exists (even as a dangling link); such a name is
  // passed over before.
  std::filesystem::path path;
  struct stat status {};
  do {
    path = folder / hiddenName();
  } while (::lstat(path.c_str(), &status) == 0);
  m_file.emplace(path, bufferSize, File::Mode::CreateNew);
}

StagedFile::~StagedFile() {
  if (m_committed) return;
  const std::filesystem::path path = m_file->path();
  m_file.reset();
  ::unlink(path.c_str());
}

void StagedFile::commit(const std::filesystem::path& target) {
  m_file->close();
  struct stat status {};
  if (::lstat(target.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
    throw ExportError("cannot store " + forMessage(target.string(), 1000) +
                          ": something other than a regular file is in the way",
                      FailureKind::File);
  if (::rename(m_file->path().c_str(), target.c_str()) != 0)
    throw ExportError(
        "cannot store " + forMessage(target.string(), 1000) + ": " + std::strerror(errno),
        FailureKind::File);
  m_committed = true;
}

}  // namespace mirebay
