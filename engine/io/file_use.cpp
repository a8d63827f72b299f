/*
 * Answers two questions through descriptors that close when they leave scope. isFileInUse tries a
 * non-blocking exclusive flock on the file. syncFileSystem flushes the whole file system that
 * holds a folder with syncfs.
 */
#include "io/file_use.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "model/export_error.h"

namespace mirebay {

namespace {

// The one owner of a descriptor opened here.
class Descriptor {
 public:
  explicit Descriptor(int fd) : m_fd(fd) {}
  ~Descriptor() {
    // A failed open leaves -1, which is never closed.
    if (m_fd >= 0) ::close(m_fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return m_fd; }

 private:
  int m_fd;
};

}  // namespace

bool isFileInUse(const std::filesystem::path& path) {
  // O_NOFOLLOW makes a link at path fail to open, so it counts as not in use. O_NONBLOCK keeps a
  // FIFO from holding the open.
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (file.get() < 0) return false;
  // A lock taken here is dropped with the descriptor.
  return ::flock(file.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

void syncFileSystem(const std::filesystem::path& folder) {
  const Descriptor handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // errno comes from whichever of open or syncfs failed.
  if (handle.get() < 0 || ::syncfs(handle.get()) != 0)
    throw ExportError("cannot write " + folder.string() + " to disk: " + std::strerror(errno),
                      FailureKind::File);
}

}  // namespace mirebay
