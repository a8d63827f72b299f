#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "run/run_settings.h"

namespace mirebay {

// Keeps the free-space reserve of the file system a file is stored on while it is written:
// checked before the file, against the length its body announces, and again before each
// 8 MiB written, each time for the bytes that may come before the next check. So storing the
// file never leaves less than the reserve free; a file that would is refused with the file
// failure.
class DiskReserve {
 public:
  DiskReserve(const RunSettings& settings, std::filesystem::path folder, std::string name);

  void announced(std::uint64_t length);
  // Before bytes more are written.
  void write(std::uint64_t bytes);

 private:
  std::uint64_t freeSpace() const;
  // Throws unless bytes more still leave the reserve free.
  void require(std::uint64_t bytes, const char* when) const;

  const RunSettings& m_settings;
  std::filesystem::path m_folder;
  std::string m_name;
  std::optional<std::uint64_t> m_announced;
  std::uint64_t m_written = 0;
  std::uint64_t m_checkedUntil = 0;  // bytes allowed by the last check
};

}  // namespace mirebay
