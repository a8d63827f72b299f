/*
 * Opens an output file for writing under an exclusive advisory lock and wraps it in a stdio
 * stream. The constructor opens the file without truncating, locks and empties a regular file,
 * then hands the descriptor to fdopen. Until that hand-over, the TDescriptor guard closes the
 * descriptor on any throw. Write and Close turn stdio failures into TExportError messages that
 * carry the path and the system's message.
 */
#include "File.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "ExportError.h"

namespace mirebay {

namespace {

[[noreturn]] void Fail(const char* AVerb, const std::filesystem::path& APath, int AError) {
  throw TExportError(std::string(AVerb) + " " + APath.string() + ": " + std::strerror(AError));
}

// Closes the descriptor unless it was handed on to a FILE.
class TDescriptor {
 public:
  explicit TDescriptor(int AFd) : FFd(AFd) {}
  ~TDescriptor() {
    if (FFd >= 0) ::close(FFd);
  }
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  int Get() const { return FFd; }
  // Returns the descriptor and leaves -1 behind, so the destructor no longer closes it.
  int Release() { return std::exchange(FFd, -1); }

 private:
  int FFd;
};

}  // namespace

TFile::TFile(const std::filesystem::path& APath, std::size_t ABufferSize) : FPath(APath) {
  // No O_TRUNC: the file may be someone else's until the lock is ours.
  TDescriptor fd(::open(FPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
  if (fd.Get() < 0) Fail("cannot create", FPath, errno);
  struct stat status {};
  if (::fstat(fd.Get(), &status) != 0) Fail("cannot create", FPath, errno);
  // Devices and pipes (/dev/null, /dev/full) are neither locked nor truncated: sharing them is
  // harmless, and a lock there would collide with any other process writing to them.
  if (S_ISREG(status.st_mode)) {
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
      // With LOCK_NB, EWOULDBLOCK means another holder has the lock, so the call fails at once
      // instead of waiting.
      if (errno == EWOULDBLOCK)
        throw TExportError("cannot create " + FPath.string() +
                           ": the file is in use by another program");
      Fail("cannot create", FPath, errno);
    }
    // The file is emptied only after the lock is held, so another holder's file is never cut
    // short.
    if (::ftruncate(fd.Get(), 0) != 0) Fail("cannot create", FPath, errno);
  }
  FHandle = ::fdopen(fd.Get(), "wb");
  if (!FHandle) Fail("cannot create", FPath, errno);
  // Released only once fdopen has succeeded; from here fclose closes the descriptor, and letting
  // the guard close it as well would close it twice.
  fd.Release();
  int result;
  if (ABufferSize == 0) {
    result = std::setvbuf(FHandle, nullptr, _IONBF, 0);
  } else {
    FBuffer = std::make_unique<char[]>(ABufferSize);
    result = std::setvbuf(FHandle, FBuffer.get(), _IOFBF, ABufferSize);
  }
  if (result != 0) {
    std::fclose(FHandle);
    FHandle = nullptr;
    throw TExportError("cannot create " + FPath.string() + ": cannot set up its buffer");
  }
}

TFile::~TFile() {
  if (FHandle) std::fclose(FHandle);
}

void TFile::Write(std::string_view AData) {
  if (!FHandle) throw TExportError("cannot write " + FPath.string() + ": the file is closed");
  if (AData.empty()) return;
  // Cleared so that a short write which sets no errno is reported as EIO rather than as a stale
  // code.
  errno = 0;
  if (std::fwrite(AData.data(), 1, AData.size(), FHandle) != AData.size())
    Fail("cannot write", FPath, errno ? errno : EIO);
}

void TFile::Close() {
  if (!FHandle) return;
  std::FILE* handle = std::exchange(FHandle, nullptr);
  errno = 0;
  int error = 0;
  if (std::fflush(handle) != 0 || std::ferror(handle)) error = errno ? errno : EIO;
  // A failed flush keeps its own error; a failure of fclose is reported only when nothing failed
  // before it.
  if (std::fclose(handle) != 0 && error == 0) error = errno ? errno : EIO;
  // Freed only after fclose, because the stream used it as its buffer until then.
  FBuffer.reset();
  if (error != 0) Fail("cannot write", FPath, error);
}

}  // namespace mirebay
