/*
 * Provides a fresh folder made by mkdtemp under the system temporary folder, deleted with its
 * content when the object goes. Also provides whole-file byte reads and writes and two scans of a
 * folder tree that tests use to check what a run left behind.
 */
#include "temp_dir.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace mirebay::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "mirebay-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, which is why the pattern's own buffer is passed and read
  // back afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  m_path = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload keeps removal failures from throwing out of the destructor.
  std::filesystem::remove_all(m_path, ignored);
}

std::string readFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFileBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // Checked after the write, so both a failed open and a failed write raise the error.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::vector<std::filesystem::path> stagedLeftovers(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.path().filename().string().starts_with(".mirebay-")) found.push_back(entry.path());
  return found;
}

std::map<std::string, std::string> filesIn(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      files[entry.path().lexically_relative(folder).string()] = readFileBytes(entry.path());
  return files;
}

}  // namespace mirebay::test
