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

namespace mirebay {

namespace {

[[noreturn]] void fail(const char* verb, const std::filesystem::path& path, int error) {
  throw ExportError(std::string(verb) + " " + path.string() + ": " + std::strerror(error),
                    FailureKind::File);
}

// Closes the descriptor unless it was handed on to a FILE.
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

File::File(const std::filesystem::path& path, std::size_t bufferSize) : m_path(path) {
  // No O_TRUNC: the file may be someone else's until the lock is ours.
  Descriptor fd(::open(m_path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
  if (fd.get() < 0) fail("cannot create", m_path, errno);
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) fail("cannot create", m_path, errno);
  // Devices and pipes (/dev/null, /dev/full) are neither locked nor truncated: sharing them is
  // harmless, and a lock there would collide with any other process writing to them.
  if (S_ISREG(status.st_mode)) {
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK)
        throw ExportError("cannot create " + m_path.string() +
                          ": the file is in use by another program");
      fail("cannot create", m_path, errno);
    }
    if (::ftruncate(fd.get(), 0) != 0) fail("cannot create", m_path, errno);
  }
  m_handle = ::fdopen(fd.get(), "wb");
  if (!m_handle) fail("cannot create", m_path, errno);
  fd.release();
  int result;
  if (bufferSize == 0) {
    result = std::setvbuf(m_handle, nullptr, _IONBF, 0);
  } else {
    m_buffer = std::make_unique<char[]>(bufferSize);
    result = std::setvbuf(m_handle, m_buffer.get(), _IOFBF, bufferSize);
  }
  if (result != 0) {
    std::fclose(m_handle);
    m_handle = nullptr;
    throw ExportError("cannot create " + m_path.string() + ": cannot set up its buffer");
  }
}

File::~File() {
  if (m_handle) std::fclose(m_handle);
}

void File::write(std::string_view data) {
  if (!m_handle) throw ExportError("cannot write " + m_path.string() + ": the file is closed");
  if (data.empty()) return;
  errno = 0;
  if (std::fwrite(data.data(), 1, data.size(), m_handle) != data.size())
    fail("cannot write", m_path, errno ? errno : EIO);
}

void File::close() {
  if (!m_handle) return;
  std::FILE* handle = std::exchange(m_handle, nullptr);
  errno = 0;
  int error = 0;
  if (std::fflush(handle) != 0 || std::ferror(handle)) error = errno ? errno : EIO;
  if (std::fclose(handle) != 0 && error == 0) error = errno ? errno : EIO;
  m_buffer.reset();
  if (error != 0) fail("cannot write", m_path, error);
}

}  // namespace mirebay
