#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>

namespace mirebay {

// The one owner of a FILE. The file is created if missing; a regular file is held with an
// exclusive advisory lock while open and emptied only once the lock is held, so a file in use
// by another holder is left untouched. With bufferSize 0 every Write goes to the operating
// system at once; otherwise writes collect in a buffer of exactly that size.
// Close reports a failed write; the destructor closes quietly.
class File {
 public:
  File(const std::filesystem::path& path, std::size_t bufferSize);
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  const std::filesystem::path& path() const { return m_path; }
  void write(std::string_view data);
  void close();
  bool isOpen() const { return m_handle != nullptr; }

 private:
  std::filesystem::path m_path;
  std::FILE* m_handle = nullptr;
  std::unique_ptr<char[]> m_buffer;  // must outlive m_handle
};

}  // namespace mirebay
