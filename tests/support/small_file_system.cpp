/*
 * Mounts a tmpfs of a given byte size over a fresh TempDir, so tests can fill a disk for real. The
 * constructor only tries the mount: on failure it keeps the reason and leaves mounted() false,
 * which lets callers skip. The destructor unmounts only what was mounted, before the TempDir
 * member removes the folder. fill then writes a filler file that eats the free space.
 */
#include "small_file_system.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace mirebay::test {

SmallFileSystem::SmallFileSystem(std::size_t bytes) {
  const std::string options = "size=" + std::to_string(bytes);
  if (::mount("tmpfs", m_folder.path().c_str(), "tmpfs", 0, options.c_str()) == 0)
    m_mounted = true;
  else
    m_why = std::string("cannot mount a tmpfs here (") + std::strerror(errno) + ")";
}

SmallFileSystem::~SmallFileSystem() {
  // A lazy detach does not fail on files still open under the mount. The mounted check skips
  // folders where mounting failed.
  if (m_mounted) ::umount2(m_folder.path().c_str(), MNT_DETACH);
}

void SmallFileSystem::fill(std::size_t left) {
  const std::filesystem::path filler = path() / "filler";
  const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + filler.string());
  const std::uintmax_t available = std::filesystem::space(path()).available;
  // Writes available minus left bytes: 40960 available with left 8192 writes 32768. When available
  // is at most left, the filler stays empty.
  const std::size_t take = available > left ? available - left : 0;
  const std::string block(4096, 'f');
  for (std::size_t written = 0; written < take;) {
    const ssize_t result = ::write(fd, block.data(), std::min(block.size(), take - written));
    // The first failed or short-to-zero write (for example, once the disk is full) just ends the
    // loop, so fill does not throw over space.
    if (result <= 0) break;
    written += static_cast<std::size_t>(result);
  }
  ::close(fd);
}

}  // namespace mirebay::test
