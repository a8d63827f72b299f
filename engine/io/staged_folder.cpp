/*
 * Builds a folder beside its target under "<target>.tmp", writes files into it without syncing
 * each one, then puts everything on disk and swaps the folder in on commit; without a commit the
 * destructor removes it.
 */
#include "io/staged_folder.h"

#include <system_error>

#include "io/file.h"
#include "io/file_descriptor.h"
#include "io/file_system.h"

namespace mirebay {

namespace {

namespace fs = std::filesystem;

void removeTree(const fs::path& path) {
  std::error_code error;
  fs::remove_all(path, error);
  if (error) failOnFile("cannot remove", path, error.value());
}

}  // namespace

StagedFolder::StagedFolder(fs::path target)
    : m_target(std::move(target)), m_aside(m_target.string() + ".tmp") {
  // A ".tmp" folder left by an earlier, interrupted build is cleared first.
  removeTree(m_aside);
  std::error_code error;
  fs::create_directories(m_aside, error);
  if (error) failOnFile("cannot create the folder", m_aside, error.value());
}

StagedFolder::~StagedFolder() {
  if (!m_committed) removeTreeQuietly(m_aside);
}

void StagedFolder::writeFile(const fs::path& name, std::string_view text) const {
  // Every name is new in a folder of its own; the sync comes with the commit.
  File file(m_aside / name, 0, File::Mode::CreateNew);
  file.write(text);
  file.closeUnsynced();
}

void StagedFolder::commit() {
  const FileDescriptor built = openFolder(m_aside);
  // One file-system-wide sync puts every written file on disk, then the folder's own entries are
  // synced before the swap.
  built.syncFileSystem();
  built.sync();
  // The old target is removed before the rename, so there is a short window in which no folder
  // exists under the target name.
  removeTree(m_target);
  renameFile(m_aside, m_target);
  m_committed = true;
  // Syncing the parent makes the rename itself durable.
  openFolder(m_target.has_parent_path() ? m_target.parent_path() : fs::path(".")).sync();
}

}  // namespace mirebay
