#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "io/file_descriptor.h"

namespace mirebay {

// The one owner of a file descriptor opened for writing. The file is opened without following a
// symbolic link and only as a regular file: a link, FIFO, device or folder under the name is an
// error, and opening never waits for a reader. A file is held with an exclusive advisory lock
// while open and emptied only once the lock is held, so a file in use by another holder is left
// untouched. With bufferSize 0 every write goes to the operating system at once; otherwise
// writes collect in a buffer of exactly that size. Close puts the data on disk and reports a
// failed write; the destructor closes quietly.
class File {
 public:
  enum class Mode {
    Replace,    // create the file, or empty the one there
    CreateNew,  // create the file; an existing name (even a dangling link) is an error
  };

  File(const std::filesystem::path& path, std::size_t bufferSize, Mode mode = Mode::Replace);
  // Creates the file as CreateNew does; nothing when the name is taken.
  static std::optional<File> createNew(const std::filesystem::path& path, std::size_t bufferSize);
  ~File();
  File(File&&) = default;
  File& operator=(File&&) = delete;

  const std::filesystem::path& path() const { return m_path; }
  // The name its messages give once the file was linked or moved there.
  void setPath(const std::filesystem::path& path);
  void write(std::string_view data);
  // Bytes written so far, buffered ones included.
  std::uint64_t size() const { return m_written + m_buffer.size(); }
  // Cuts the file back to its first size bytes; later writes go on from there.
  void truncate(std::uint64_t size);
  // From now on every write first makes the file system set aside room for bytes beyond the
  // data, and fails before writing anything when it cannot: so after a full disk that room is
  // still there for a short last write. 0 ends it, and later writes only use the room already
  // set aside. Without support from the file system nothing is set aside.
  void keepRoomFor(std::size_t bytes) { m_room = bytes; }
  // Writes out the buffer and waits until everything written is on disk.
  void sync();
  void close();
  // Closes without waiting for the disk, for one of many files whose folder's file system is
  // synced once after the last (FileDescriptor::syncFileSystem).
  void closeUnsynced();
  bool isOpen() const { return m_fd.isOpen(); }

 private:
  File(FileDescriptor fd, std::size_t bufferSize);
  void checkOpen() const;
  void flush();
  void writeOut(std::string_view data);
  void setRoomAside(std::size_t length);
  void finish(bool sync);

  FileDescriptor m_fd;
  std::filesystem::path m_path;  // kept once the descriptor is closed
  std::size_t m_bufferSize = 0;
  std::vector<char> m_buffer;
  std::uint64_t m_written = 0;    // bytes handed to the operating system
  std::size_t m_room = 0;         // room kept beyond the data
  std::uint64_t m_roomUntil = 0;  // the file system holds room up to this offset
};

}  // namespace mirebay
