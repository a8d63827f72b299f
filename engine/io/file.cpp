/*
 * Writes a file through a buffer over a locked FileDescriptor, keeping apart the bytes already
 * handed to the operating system (m_written) and those still buffered. write() gathers data until
 * the buffer would overflow, then flush() and writeOut() send it with pwrite at offset m_written,
 * after setRoomAside() has asked fallocate for room beyond the data. truncate() cuts either the
 * buffer or the file itself. finish() flushes, cuts off room set aside past the data, optionally
 * syncs and closes, so close() or closeUnsynced() must follow the last write for its failure to be
 * reported.
 */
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

}  // namespace

// Every File is built here: the lock is tried without waiting, so a holder elsewhere makes
// creation fail at once instead of blocking.
File::File(FileDescriptor fd, std::size_t bufferSize)
    : m_fd(std::move(fd)), m_path(m_fd.path()), m_bufferSize(bufferSize) {
  if (!m_fd.isOpen()) return;  // the name is taken
  // The file may be someone else's until the lock is ours, so it is emptied only then.
  if (!m_fd.lock(false))
    throw ExportError("cannot create " + shown(path()) + ": the file is in use by another program",
                      FailureKind::File);
  if (::ftruncate(m_fd.get(), 0) != 0) failOnFile("cannot create", path(), errno);
  m_buffer.reserve(m_bufferSize);
}

// With Replace, O_EXCL is off and an existing regular file is opened and then emptied by the
// delegated constructor; with CreateNew a taken name leaves the descriptor closed and is reported
// here as EEXIST.
File::File(const std::filesystem::path& path, std::size_t bufferSize, Mode mode)
    : File(openRegularFile(path, O_WRONLY | O_CREAT | (mode == Mode::CreateNew ? O_EXCL : 0)),
           bufferSize) {
  if (!m_fd.isOpen()) failOnFile("cannot create", path, EEXIST);
}

std::optional<File> File::createNew(const std::filesystem::path& path, std::size_t bufferSize) {
  FileDescriptor fd = openRegularFile(path, O_WRONLY | O_CREAT | O_EXCL);
  if (!fd.isOpen()) return std::nullopt;
  return File(std::move(fd), bufferSize);
}

File::~File() {
  if (!m_fd.isOpen()) return;
  // Room set aside beyond the end stays allocated on some file systems until cut off.
  if (m_roomUntil > m_written) (void)::ftruncate(m_fd.get(), static_cast<off_t>(m_written));
}

void File::setPath(const std::filesystem::path& path) {
  m_path = path;
  m_fd.setPath(path);
}

void File::setRoomAside(std::size_t length) {
  // Example: m_written 100, length 50 and m_room 4096 give needed 4246; when m_roomUntil already
  // reaches that, nothing is asked.
  const std::uint64_t needed = m_written + length + m_room;
  if (m_room == 0 || needed <= m_roomUntil) return;
  // A step more than needed is asked first, so the next writes fit without a call; on a full disk
  // the exact amount is tried before failing with ENOSPC.
  for (const std::uint64_t until : {needed + kRoomStep, needed}) {
    if (::fallocate(m_fd.get(), FALLOC_FL_KEEP_SIZE, static_cast<off_t>(m_written),
                    static_cast<off_t>(until - m_written)) == 0) {
      m_roomUntil = until;
      return;
    }
    if (errno == EOPNOTSUPP || errno == ENOSYS) {
      m_room = 0;  // the file system cannot set room aside; writes go on without it
      return;
    }
    if (errno != ENOSPC && errno != EDQUOT) failOnFile("cannot write", path(), errno);
  }
  failOnFile("cannot write", path(), ENOSPC);
}

void File::writeOut(std::string_view data) {
  const WatchedFileCall watched("write", m_path);
  setRoomAside(data.size());
  while (!data.empty()) {
    // Writing at m_written rather than the file offset makes the next write after a truncate land
    // at the cut; short writes loop and EINTR retries.
    const ssize_t written =
        ::pwrite(m_fd.get(), data.data(), data.size(), static_cast<off_t>(m_written));
    if (written < 0) {
      if (errno == EINTR) continue;
      failOnFile("cannot write", path(), errno);
    }
    if (written == 0) failOnFile("cannot write", path(), EIO);
    m_written += static_cast<std::uint64_t>(written);
    data.remove_prefix(static_cast<std::size_t>(written));
  }
}

void File::checkOpen() const {
  if (!m_fd.isOpen())
    throw ExportError("cannot write " + shown(path()) + ": the file is closed", FailureKind::File);
}

void File::write(std::string_view data) {
  checkOpen();
  if (data.empty()) return;
  // Example with bufferSize 4096: 4000 buffered plus 200 more flushes the 4000 and buffers the
  // 200, while 4096 bytes or more skip the buffer; with bufferSize 0 every write goes out at once.
  if (m_buffer.size() + data.size() <= m_bufferSize) {
    m_buffer.insert(m_buffer.end(), data.begin(), data.end());
    return;
  }
  flush();
  if (data.size() < m_bufferSize)
    m_buffer.insert(m_buffer.end(), data.begin(), data.end());
  else
    writeOut(data);
}

void File::truncate(std::uint64_t size) {
  checkOpen();
  // A size at or past m_written falls in the buffer. Example: m_written 1000, 300 buffered, size
  // 1200 keeps 200; a size past both keeps the buffer whole.
  if (size >= m_written) {
    m_buffer.resize(std::min<std::uint64_t>(m_buffer.size(), size - m_written));
    return;
  }
  m_buffer.clear();
  if (::ftruncate(m_fd.get(), static_cast<off_t>(size)) != 0)
    failOnFile("cannot write", path(), errno);
  m_written = size;
}

void File::flush() {
  if (m_buffer.empty()) return;
  const std::string_view buffered(m_buffer.data(), m_buffer.size());
  writeOut(buffered);
  m_buffer.clear();
}

void File::sync() {
  checkOpen();
  flush();
  m_fd.sync();
}

void File::close() {
  finish(true);
}

void File::closeUnsynced() {
  finish(false);
}

void File::finish(bool sync) {
  if (!m_fd.isOpen()) return;
  // The descriptor goes on every way out; the first failure is the one reported.
  struct CloseOnExit {
    FileDescriptor& fd;
    ~CloseOnExit() { fd = FileDescriptor(); }
  } closeOnExit{m_fd};
  flush();
  // Trims the room set aside beyond the data as the destructor does, but here a failure is
  // reported.
  if (m_roomUntil > m_written && ::ftruncate(m_fd.get(), static_cast<off_t>(m_written)) != 0)
    failOnFile("cannot write", path(), errno);
  if (sync) m_fd.sync();
  m_fd.close();
}

}  // namespace mirebay
