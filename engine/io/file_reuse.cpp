#include "io/file_reuse.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "model/export_error.h"
#include "text/message_text.h"

namespace mirebay {

namespace {

[[noreturn]] void failToRead(const std::filesystem::path& path, int error) {
  throw ExportError("cannot read " + forMessage(path.string(), 1000) + ": " + std::strerror(error),
                    FailureKind::File);
}

// Closes the descriptor on every way out.
class ReadDescriptor {
 public:
  explicit ReadDescriptor(const std::filesystem::path& path)
      : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
  ~ReadDescriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  ReadDescriptor(const ReadDescriptor&) = delete;
  ReadDescriptor& operator=(const ReadDescriptor&) = delete;
  int get() const { return m_fd; }

 private:
  int m_fd;
};

}  // namespace

std::optional<std::uintmax_t> regularFileSize(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return std::nullopt;
  return size;
}

void readInPieces(const std::filesystem::path& path,
                  const std::function<void(std::string_view)>& sink) {
  // Non-blocking: a FIFO put in the file's place must not hold the run.
  ReadDescriptor file(path);
  if (file.get() < 0) failToRead(path, errno);
  std::array<char, 32768> buffer;
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      failToRead(path, errno);
    }
    if (got == 0) return;
    sink(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
  }
}

}  // namespace mirebay
