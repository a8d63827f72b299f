#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>

namespace mirebay {

// The one owner of a FILE. The file is created if missing; a regular file is held with an
// exclusive advisory lock while open and emptied only once the lock is held, so a file in use
// by another holder is left untouched. With ABufferSize 0 every Write goes to the operating
// system at once; otherwise writes collect in a buffer of exactly that size.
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
  std::unique_ptr<char[]> FBuffer;  // must outlive FHandle
};

}  // namespace mirebay
