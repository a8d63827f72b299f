#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "temp_dir.h"

namespace mirebay::test {

// A tmpfs of a few pages mounted on a fresh temporary folder, where a disk fills up for real.
// Mounting needs the right to (root); where it is missing, mounted() is false and why() says so.
class SmallFileSystem {
 public:
  explicit SmallFileSystem(std::size_t bytes);
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool mounted() const { return m_mounted; }
  const std::string& why() const { return m_why; }
  const std::filesystem::path& path() const { return m_folder.path(); }
  // Takes all free space but about left bytes (whole pages) with a filler file.
  void fill(std::size_t left = 0);

 private:
  TempDir m_folder;
  bool m_mounted = false;
  std::string m_why;
};

}  // namespace mirebay::test
