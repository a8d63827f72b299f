#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string_view>

namespace mirebay {

// The one owner of a FILE. The file is created or emptied and held with an exclusive advisory
// lock while open. With ABufferSize 0 every Write goes to the operating system at once.
// Close reports a failed write; the destructor closes quietly.
class TFile {
 public:
  TFile(const std::filesystem::path& APath, std::size_t ABufferSize);
  ~TFile();
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;

  const std::filesystem::path& Path() const { return FPath; }
  void Write(std::string_view AData);
  void Close();
  bool IsOpen() const { return FHandle != nullptr; }

 private:
  std::filesystem::path FPath;
  std::FILE* FHandle = nullptr;
  char* FBuffer = nullptr;
};

}  // namespace mirebay
