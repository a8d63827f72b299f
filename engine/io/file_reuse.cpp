/*
 * Reads regular files through a POSIX descriptor. The reader opens without blocking, checks with
 * fstat that the descriptor names a regular file, and records its size. read fills a string in a
 * loop until it has count bytes or reaches end of file. readInPieces builds a reader, hands each
 * piece of up to 32768 bytes to the sink, and checks the stop token between pieces. Every failure
 * throws ExportError with the path and the system's reason.
 */
#include "io/file_reuse.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "model/export_error.h"
#include "text/message_text.h"

namespace mirebay {

namespace {

constexpr std::size_t kPieceSize = 32768;

[[noreturn]] void failToRead(const std::filesystem::path& path, const std::string& reason) {
  throw ExportError("cannot read " + forMessage(path.string(), 1000) + ": " + reason,
                    FailureKind::File);
}

}  // namespace

std::optional<std::uintmax_t> regularFileSize(const std::filesystem::path& path) {
  std::error_code error;
  // The error_code overloads never throw, so a missing or unreadable path gives nothing, like one
  // that is not a regular file.
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return std::nullopt;
  return size;
}

RegularFileReader::RegularFileReader(const std::filesystem::path& path)
    : m_file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK), path) {
  if (!m_file.isOpen()) failToRead(path, std::strerror(errno));
  struct stat status {};
  // The check runs on the opened descriptor, so what was checked is what is read.
  if (::fstat(m_file.get(), &status) != 0) failToRead(path, std::strerror(errno));
  if (!S_ISREG(status.st_mode)) failToRead(path, "not a regular file");
  m_size = static_cast<std::uint64_t>(status.st_size);
}

std::size_t RegularFileReader::read(std::string& out, std::size_t count) {
  const std::size_t start = out.size();
  // out grows first so that read writes straight into it: start 10 and count 32768 give size
  // 32778, trimmed to 10 + got at the end.
  out.resize(start + count);
  std::size_t got = 0;
  while (got < count) {
    const ssize_t piece = ::read(m_file.get(), out.data() + start + got, count - got);
    // A signal broke the call off before any data, so it is simply retried.
    if (piece < 0 && errno == EINTR) continue;
    if (piece < 0) {
      // errno is saved before resize, which may change it.
      const int error = errno;
      // On failure, out holds again just what it held before.
      out.resize(start);
      failToRead(m_file.path(), std::strerror(error));
    }
    if (piece == 0) break;
    got += static_cast<std::size_t>(piece);
  }
  out.resize(start + got);
  return got;
}

void readInPieces(const std::filesystem::path& path,
                  const std::function<void(std::string_view)>& sink, std::stop_token stop) {
  RegularFileReader file(path);
  std::string piece;
  while (file.read(piece, kPieceSize) > 0) {
    sink(piece);
    // Each sink call sees only the new bytes. Stop is checked after the sink, so a piece already
    // read is still handed on.
    piece.clear();
    if (stop.stop_requested()) throw RunStopped();
  }
}

}  // namespace mirebay
