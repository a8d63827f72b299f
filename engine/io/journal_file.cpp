#include "io/journal_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

#include "model/export_error.h"
#include "text/message_text.h"

namespace mirebay {

namespace {

[[noreturn]] void fail(const char* verb, const std::filesystem::path& path, int error) {
  throw ExportError(
      std::string(verb) + " " + forMessage(path.string(), 1000) + ": " + std::strerror(error),
      FailureKind::File);
}

}  // namespace

JournalFile::JournalFile(const std::filesystem::path& path) : m_path(path) {
  m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
  if (m_fd < 0) fail("cannot create", m_path, errno);
}

JournalFile::~JournalFile() {
  if (m_fd >= 0) ::close(m_fd);
}

void JournalFile::append(std::string_view bytes, bool sync) {
  if (m_fd < 0) fail("cannot write", m_path, EBADF);
  while (!bytes.empty()) {
    const ssize_t written = ::write(m_fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      fail("cannot write", m_path, errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  if (sync && ::fdatasync(m_fd) != 0) fail("cannot write", m_path, errno);
}

void JournalFile::remove() {
  if (m_fd < 0) return;
  const int fd = std::exchange(m_fd, -1);
  const int closed = ::close(fd);
  const int error = errno;
  if (::unlink(m_path.c_str()) != 0) fail("cannot remove", m_path, errno);
  if (closed != 0) fail("cannot write", m_path, error);
}

std::string readJournalFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail("cannot read", path, errno ? errno : EIO);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) fail("cannot read", path, EIO);
  return bytes;
}

}  // namespace mirebay
