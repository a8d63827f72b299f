#include "io/file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "model/export_error.h"
#include "text/message_text.h"

namespace mirebay {

namespace {

// The room is asked for in steps of this size, so that most writes need no system call for it.
constexpr std::uint64_t kRoomStep = 64 * 1024;

std::string shown(const std::filesystem::path& path) {
  return forMessage(path.string(), 1000);
}

[[noreturn]] void fail(const char* verb, const std::filesystem::path& path, int error) {
  throw ExportError(std::string(verb) + " " + shown(path) + ": " + std::strerror(error),
                    FailureKind::File);
}

[[noreturn]] void failNotRegular(const std::filesystem::path& path) {
  struct stat status {};
  const char* what = "something other than a regular file";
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
  }
  throw ExportError("cannot create " + shown(path) + ": " + what +
                        " is in the way (only a regular file is written)",
                    FailureKind::File);
}

// Closes the descriptor unless it was handed on.
class Descriptor {
 public:
  explicit Descriptor(int fd) : m_fd(fd) {}
  ~Descriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return m_fd; }
  int release() { return std::exchange(m_fd, -1); }

 private:
  int m_fd;
};

}  // namespace

File::File(const std::filesystem::path& path, std::size_t bufferSize, Mode mode)
    : m_path(path), m_bufferSize(bufferSize) {
  // No O_TRUNC: the file may be someone else's until the lock is ours. O_NONBLOCK keeps a FIFO
  // without a reader from holding the open.
  int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
  if (mode == Mode::CreateNew) flags |= O_EXCL;
  Descriptor fd(::open(m_path.c_str(), flags, 0644));
  if (fd.get() < 0) {
    if (errno == ELOOP || errno == ENXIO || errno == EISDIR) failNotRegular(m_path);
    fail("cannot create", m_path, errno);
  }
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) fail("cannot create", m_path, errno);
  if (!S_ISREG(status.st_mode)) failNotRegular(m_path);
  const int statusFlags = ::fcntl(fd.get(), F_GETFL);
  if (statusFlags < 0 || ::fcntl(fd.get(), F_SETFL, statusFlags & ~O_NONBLOCK) != 0)
    fail("cannot create", m_path, errno);
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK)
      throw ExportError(
          "cannot create " + shown(m_path) + ": the file is in use by another program",
          FailureKind::File);
    fail("cannot create", m_path, errno);
  }
  if (::ftruncate(fd.get(), 0) != 0) fail("cannot create", m_path, errno);
  m_buffer.reserve(m_bufferSize);
  m_fd = fd.release();
}

File::~File() {
  if (m_fd < 0) return;
  // Room set aside beyond the end stays allocated on some file systems until cut off.
  if (m_roomUntil > m_written) (void)::ftruncate(m_fd, static_cast<off_t>(m_written));
  ::close(m_fd);
}

void File::setRoomAside(std::size_t length) {
  const std::uint64_t needed = m_written + length + m_room;
  if (m_room == 0 || needed <= m_roomUntil) return;
  for (const std::uint64_t until : {needed + kRoomStep, needed}) {
    if (::fallocate(m_fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(m_written),
                    static_cast<off_t>(until - m_written)) == 0) {
      m_roomUntil = until;
      return;
    }
    if (errno == EOPNOTSUPP || errno == ENOSYS) {
      m_room = 0;  // the file system cannot set room aside; writes go on without it
      return;
    }
    if (errno != ENOSPC && errno != EDQUOT) fail("cannot write", m_path, errno);
  }
  fail("cannot write", m_path, ENOSPC);
}

void File::writeOut(std::string_view data) {
  setRoomAside(data.size());
  while (!data.empty()) {
    const ssize_t written = ::pwrite(m_fd, data.data(), data.size(), static_cast<off_t>(m_written));
    if (written < 0) {
      if (errno == EINTR) continue;
      fail("cannot write", m_path, errno);
    }
    if (written == 0) fail("cannot write", m_path, EIO);
    m_written += static_cast<std::uint64_t>(written);
    data.remove_prefix(static_cast<std::size_t>(written));
  }
}

void File::checkOpen() const {
  if (m_fd < 0)
    throw ExportError("cannot write " + shown(m_path) + ": the file is closed", FailureKind::File);
}

void File::write(std::string_view data) {
  checkOpen();
  if (data.empty()) return;
  if (m_buffer.size() + data.size() <= m_bufferSize) {
    m_buffer.insert(m_buffer.end(), data.begin(), data.end());
    return;
  }
  if (!m_buffer.empty()) {
    const std::string_view buffered(m_buffer.data(), m_buffer.size());
    writeOut(buffered);
    m_buffer.clear();
  }
  if (data.size() < m_bufferSize)
    m_buffer.insert(m_buffer.end(), data.begin(), data.end());
  else
    writeOut(data);
}

void File::truncate(std::uint64_t size) {
  checkOpen();
  if (size >= m_written) {
    m_buffer.resize(std::min<std::uint64_t>(m_buffer.size(), size - m_written));
    return;
  }
  m_buffer.clear();
  if (::ftruncate(m_fd, static_cast<off_t>(size)) != 0) fail("cannot write", m_path, errno);
  m_written = size;
}

void File::close() {
  if (m_fd < 0) return;
  // The descriptor goes on every way out; the first failure is the one reported.
  struct CloseOnExit {
    int& fd;
    ~CloseOnExit() {
      if (fd >= 0) ::close(std::exchange(fd, -1));
    }
  } closeOnExit{m_fd};
  if (!m_buffer.empty()) {
    const std::string_view buffered(m_buffer.data(), m_buffer.size());
    writeOut(buffered);
    m_buffer.clear();
  }
  if (m_roomUntil > m_written && ::ftruncate(m_fd, static_cast<off_t>(m_written)) != 0)
    fail("cannot write", m_path, errno);
  if (::close(std::exchange(m_fd, -1)) != 0 && errno != EINTR) fail("cannot write", m_path, errno);
}

}  // namespace mirebay
