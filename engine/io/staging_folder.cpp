/*
 * Opens or creates a run's staging folder, holds a lock on it for as long as the object lives, and
 * draws random hidden names for staged files in it. removeLeftoverStagedFiles looks through the
 * folders inside a parent and, in each one whose lock it can take, unlinks the regular files whose
 * names match the staged pattern exactly.
 */
#include "io/staging_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <string_view>

namespace mirebay {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kStagedPrefix = ".mirebay-";
constexpr std::string_view kStagedLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kStagedRandomLetters = 12;

// A staged name is exactly the prefix plus 12 characters from the alphabet, so ".mirebay-abc" or a
// name with upper-case letters is never taken for one.
bool isStagedName(std::string_view name) {
  return name.size() == kStagedPrefix.size() + kStagedRandomLetters &&
         name.starts_with(kStagedPrefix) &&
         name.find_first_not_of(kStagedLetters, kStagedPrefix.size()) == std::string_view::npos;
}

FileDescriptor openCreated(const fs::path& path) {
  const WatchedFileCall watched("create", path);
  // EEXIST is accepted, so a folder that already exists is reused rather than refused.
  if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
    failOnFile("cannot create the folder", path, errno);
  return openFolder(path);
}

}  // namespace

StagingFolder::StagingFolder(const fs::path& path) : m_folder(openCreated(path)) {
  // Another run's clean-up holds the lock only while it looks.
  m_folder.lock(true);
}

fs::path StagingFolder::stagedName() const {
  // One generator per thread, seeded once, so concurrent callers do not share its state; 36^12
  // names are possible.
  thread_local std::mt19937_64 random{std::random_device{}()};
  std::string name(kStagedPrefix);
  for (std::size_t i = 0; i < kStagedRandomLetters; ++i)
    name += kStagedLetters[random() % kStagedLetters.size()];
  return path() / name;
}

void removeLeftoverStagedFiles(const fs::path& folder) {
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    // Only real subfolders are looked into; links to folders are skipped.
    if (!entry->is_directory(error) || entry->is_symlink(error)) continue;
    const FileDescriptor staging = tryOpenFolder(entry->path());
    // A folder whose lock cannot be taken belongs to a run still going, so its files are left
    // alone.
    if (!staging.isOpen() || !staging.lock(false)) continue;
    std::error_code inner;
    for (fs::directory_iterator file(entry->path(), inner), fileEnd; !inner && file != fileEnd;
         file.increment(inner)) {
      // An error while listing a folder just ends that folder's listing, and a failed unlink is
      // ignored.
      if (isStagedName(file->path().filename().string()) &&
          file->symlink_status(inner).type() == fs::file_type::regular)
        ::unlink(file->path().c_str());
    }
  }
}

}  // namespace mirebay
