#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "io/file_descriptor.h"

namespace mirebay {

// The size of the regular file at path; nothing when there is none.
std::optional<std::uintmax_t> regularFileSize(const std::filesystem::path& path);

// A file read back. It opens without waiting and refuses anything but a regular file (a FIFO, a
// device or a folder in its place, also behind a link), so what it reads ends. Throws
// ExportError naming the file.
class RegularFileReader {
 public:
  explicit RegularFileReader(const std::filesystem::path& path);

  // The size when it was opened.
  std::uint64_t size() const { return m_size; }
  // Appends up to count bytes to out; returns how many, fewer only at the end of the file.
  std::size_t read(std::string& out, std::size_t count);

 private:
  FileDescriptor m_file;
  std::uint64_t m_size = 0;
};

// Hands the whole content of the regular file at path to sink, piece by piece. Throws
// ExportError naming the file when it cannot be read, and RunStopped before the next piece once
// stop is asked for, so that a large file holds no stop up.
void readInPieces(const std::filesystem::path& path,
                  const std::function<void(std::string_view)>& sink, std::stop_token stop = {});

}  // namespace mirebay
