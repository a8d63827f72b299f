#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string_view>

namespace mirebay {

// The one owner of an open file descriptor and the calls that make what it wrote durable. The
// destructor closes quietly; close() and sync() report a failure with the system's text and the
// path. Errors are ExportError of the file kind.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  FileDescriptor(int fd, std::filesystem::path path) : m_fd(fd), m_path(std::move(path)) {}
  ~FileDescriptor();
  FileDescriptor(FileDescriptor&& other) noexcept;
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;

  int get() const { return m_fd; }
  bool isOpen() const { return m_fd >= 0; }
  const std::filesystem::path& path() const { return m_path; }
  // The name its messages give once the file was linked or moved there.
  void setPath(std::filesystem::path path) { m_path = std::move(path); }

  // Its data on disk (a folder: its entries).
  void sync() const;
  // Everything written to its file system on disk: one call for many files closed unsynced.
  void syncFileSystem() const;
  // An exclusive advisory lock; without wait, false when another holder has it.
  bool lock(bool wait) const;
  void close();

 private:
  int m_fd = -1;
  std::filesystem::path m_path;
};

// Opens path as a regular file (access: O_WRONLY or O_RDONLY, with O_CREAT or O_EXCL as needed),
// always with O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK: a link, FIFO, device or folder under the name
// is refused, and opening never waits for the other end of a FIFO. The descriptor blocks again
// once it is known to be a regular file. With O_EXCL a name that is taken gives a descriptor that
// is not open; every other failure throws.
FileDescriptor openRegularFile(const std::filesystem::path& path, int access);

// Opens a folder itself (never a link to one), for sync() and lock(); the try form gives a
// descriptor that is not open where the other throws.
FileDescriptor openFolder(const std::filesystem::path& path);
FileDescriptor tryOpenFolder(const std::filesystem::path& path);

// rename() and unlink(), reporting failure with the path.
void renameFile(const std::filesystem::path& from, const std::filesystem::path& to);
// A second name to for the file from, never replacing anything: false when a regular file has
// the name; anything else under it is an error.
bool linkFile(const std::filesystem::path& from, const std::filesystem::path& to);
void removeFile(const std::filesystem::path& path);

// The message for a failed call on path: "<verb> <path>: <system's text>".
[[noreturn]] void failOnFile(const char* verb, const std::filesystem::path& path, int error);

// Tests and benchmarks follow the calls that change files on disk through this, each told once
// it returned with the time it took; call is "create" (a file or folder), "write", "sync",
// "link" or "rename" (path: the new name) or "unlink".
using FileCallWatcher = std::function<void(std::string_view call, const std::filesystem::path&,
                                           std::chrono::nanoseconds took)>;
void watchFileCalls(FileCallWatcher watcher);

// Tells the watcher of a call on path once it returns, whichever way.
class WatchedFileCall {
 public:
  WatchedFileCall(std::string_view call, const std::filesystem::path& path)
      : m_call(call), m_path(path) {}
  ~WatchedFileCall();
  WatchedFileCall(const WatchedFileCall&) = delete;
  WatchedFileCall& operator=(const WatchedFileCall&) = delete;

 private:
  std::string_view m_call;
  const std::filesystem::path& m_path;
  std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

}  // namespace mirebay
