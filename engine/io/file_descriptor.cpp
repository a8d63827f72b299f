/*
 * Wraps a raw descriptor in FileDescriptor, which closes it on destruction and on move assignment,
 * and provides the open, lock, sync, rename, link and unlink calls used to write files, each
 * failure thrown as a file-kind ExportError naming the path. Calls that change the disk hold a
 * WatchedFileCall whose destructor reports the call and its duration to the watcher set by
 * watchFileCalls; a mutex guards that watcher across threads. Opening refuses anything but a
 * regular file and turns the system's error into a description of what stands under the name.
 */
#include "io/file_descriptor.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "model/export_error.h"
#include "text/message_text.h"

namespace mirebay {

namespace {

std::mutex watcherMutex;
// An empty function means no calls are reported.
FileCallWatcher watcher;

std::string shown(const std::filesystem::path& path) {
  return forMessage(path.string(), 1000);
}

// What stands under path, as the error says it.
const char* describe(const std::filesystem::path& path, const char* otherwise) {
  // lstat, not stat, so a link is described as a link; when lstat fails the caller's otherwise
  // text is used.
  struct stat status {};
  const char* what = otherwise;
  if (::lstat(path.c_str(), &status) == 0) {
    if (S_ISLNK(status.st_mode))
      what = "a symbolic link";
    else if (S_ISFIFO(status.st_mode))
      what = "a FIFO";
    else if (S_ISDIR(status.st_mode))
      what = "a folder";
    else if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
      what = "a device";
    else if (S_ISSOCK(status.st_mode))
      what = "a socket";
    else if (S_ISREG(status.st_mode))
      what = "a file";
  }
  return what;
}

bool isRegularFile(const std::filesystem::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

[[noreturn]] void failNotRegular(const std::filesystem::path& path) {
  throw ExportError("cannot create " + shown(path) + ": " +
                        describe(path, "something other than a regular file") +
                        " is in the way (only a regular file is written)",
                    FailureKind::File);
}

}  // namespace

void failOnFile(const char* verb, const std::filesystem::path& path, int error) {
  throw ExportError(std::string(verb) + " " + shown(path) + ": " + std::strerror(error),
                    FailureKind::File);
}

WatchedFileCall::~WatchedFileCall() {
  std::lock_guard lock(watcherMutex);
  // The lock is held while the watcher runs, so watchFileCalls waits for any report in progress.
  if (watcher) watcher(m_call, m_path, std::chrono::steady_clock::now() - m_start);
}

void watchFileCalls(FileCallWatcher newWatcher) {
  std::lock_guard lock(watcherMutex);
  watcher = std::move(newWatcher);
}

FileDescriptor::~FileDescriptor() {
  if (m_fd >= 0) ::close(m_fd);
}

// The source is left at -1, so its destructor closes nothing.
FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)) {}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = std::exchange(other.m_fd, -1);
    m_path = std::move(other.m_path);
  }
  return *this;
}

void FileDescriptor::sync() const {
  const WatchedFileCall watched("sync", m_path);
  // A folder opened read-only refuses fdatasync on some systems; fsync is what it needs.
  if (::fsync(m_fd) != 0) failOnFile("cannot write", m_path, errno);
}

void FileDescriptor::syncFileSystem() const {
  const WatchedFileCall watched("sync", m_path);
  if (::syncfs(m_fd) != 0) failOnFile("cannot write", m_path, errno);
}

bool FileDescriptor::lock(bool wait) const {
  // Without wait, LOCK_NB makes a held lock return EWOULDBLOCK at once; an interrupted wait is
  // retried.
  while (::flock(m_fd, LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return false;
    failOnFile("cannot lock", m_path, errno);
  }
  return true;
}

void FileDescriptor::close() {
  if (m_fd < 0) return;
  // The descriptor is gone after close() whatever it returns; EINTR is no failure of the data.
  if (::close(std::exchange(m_fd, -1)) != 0 && errno != EINTR)
    failOnFile("cannot write", m_path, errno);
}

FileDescriptor openRegularFile(const std::filesystem::path& path, int access) {
  std::optional<WatchedFileCall> watched;
  if (access & O_CREAT) watched.emplace("create", path);
  // O_NONBLOCK keeps open from waiting on a FIFO's other end, O_NOFOLLOW makes a final link fail
  // with ELOOP, and 0644 only applies when the file is created.
  FileDescriptor fd(::open(path.c_str(), access | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644), path);
  if (!fd.isOpen()) {
    if (errno == EEXIST && (access & O_EXCL)) return {};
    // ELOOP comes from a link, EISDIR from a folder opened for writing and ENXIO from a FIFO
    // without a reader under O_WRONLY with O_NONBLOCK.
    if (errno == ELOOP || errno == ENXIO || errno == EISDIR) failNotRegular(path);
    failOnFile("cannot create", path, errno);
  }
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) failOnFile("cannot create", path, errno);
  // A read-only open of a FIFO or device succeeds, so the type is checked again on the descriptor
  // itself.
  if (!S_ISREG(status.st_mode)) failNotRegular(path);
  // O_NONBLOCK is cleared so later reads and writes on the regular file block as usual.
  const int statusFlags = ::fcntl(fd.get(), F_GETFL);
  if (statusFlags < 0 || ::fcntl(fd.get(), F_SETFL, statusFlags & ~O_NONBLOCK) != 0)
    failOnFile("cannot create", path, errno);
  return fd;
}

FileDescriptor tryOpenFolder(const std::filesystem::path& path) {
  return FileDescriptor(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC),
                        path);
}

FileDescriptor openFolder(const std::filesystem::path& path) {
  FileDescriptor fd = tryOpenFolder(path);
  if (fd.isOpen()) return fd;
  if (errno == ELOOP || errno == ENOTDIR)
    throw ExportError("cannot create a file in " + shown(path) + ": " +
                          describe(path, "something other than a folder") +
                          " is in the way of the folder",
                      FailureKind::File);
  failOnFile("cannot open the folder", path, errno);
}

void renameFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  const WatchedFileCall watched("rename", to);
  if (::rename(from.c_str(), to.c_str()) != 0) failOnFile("cannot store", to, errno);
}

bool linkFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  const WatchedFileCall watched("link", to);
  // When the name is taken, only a regular file under it counts as already stored; anything else
  // is thrown as in the way.
  if (::link(from.c_str(), to.c_str()) == 0) return true;
  if (errno != EEXIST) failOnFile("cannot store", to, errno);
  if (!isRegularFile(to)) failNotRegular(to);
  return false;
}

void removeFile(const std::filesystem::path& path) {
  const WatchedFileCall watched("unlink", path);
  if (::unlink(path.c_str()) != 0) failOnFile("cannot remove", path, errno);
}

}  // namespace mirebay
