#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace mirebay::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

// The whole content of a file as bytes.
std::string readFileBytes(const std::filesystem::path& path);
void writeFileBytes(const std::filesystem::path& path, const std::string& bytes);
// Every regular file below folder, by its path relative to folder, with its bytes.
std::map<std::string, std::string> filesIn(const std::filesystem::path& folder);

// Every file under folder, at any depth, of a hidden name the program writes before a file is
// complete (".mirebay-" and random letters): none may stay after a run, however it ended.
std::vector<std::filesystem::path> stagedLeftovers(const std::filesystem::path& folder);

}  // namespace mirebay::test
