/*
 * Creates the temporary folder for one test and removes it, with everything in it, when the object
 * goes; also reads and writes whole files in binary mode.
 */
#include "TempDir.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace mirebay::test {

TTempDir::TTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "mirebay-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in the buffer, so pattern then holds the created path.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  FPath = pattern;
}

TTempDir::~TTempDir() {
  std::error_code ignored;
  // Errors are ignored so the destructor never throws.
  std::filesystem::remove_all(FPath, ignored);
}

std::string ReadFileBytes(const std::filesystem::path& APath) {
  std::ifstream in(APath, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + APath.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::filesystem::path& APath, const std::string& ABytes) {
  std::ofstream out(APath, std::ios::binary | std::ios::trunc);
  out << ABytes;
  // Checked after the write, so a failure to open or to write both throw.
  if (!out) throw std::runtime_error("cannot write " + APath.string());
}

}  // namespace mirebay::test
