#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "File.h"
#include "Phases.h"

namespace mirebay {

namespace {

constexpr std::size_t ImageBufferSize = 32768;

// The image's file name, refused unless it names a plain file inside the image folder.
std::string ImageFileName(const std::string& AURL) {
  const std::string name = ExtractImageFileName(AURL);
  const char* problem = nullptr;
  if (name.empty())
    problem = "no \"filename=\" value followed by \"&\"";
  else if (name == "." || name == "..")
    problem = "the file name is \".\" or \"..\"";
  else if (name.find_first_of("/\\") != std::string::npos)
    problem = "the file name holds \"/\" or \"\\\"";
  else if (name.find('\0') != std::string::npos)
    problem = "the file name holds a NUL character";
  if (problem)
    throw TExportError("image URL " + AURL + " has no usable file name: " + std::string(problem));
  return name;
}

// Removes the partly written file unless the download completed.
class TPartialFile {
 public:
  explicit TPartialFile(std::filesystem::path APath) : FPath(std::move(APath)) {}
  ~TPartialFile() {
    if (!FPath.empty()) ::unlink(FPath.c_str());
  }
  TPartialFile(const TPartialFile&) = delete;
  TPartialFile& operator=(const TPartialFile&) = delete;

  void MoveTo(const std::filesystem::path& ATarget) {
    if (::rename(FPath.c_str(), ATarget.c_str()) != 0)
      throw TExportError("cannot store image " + ATarget.string() + ": " + std::strerror(errno));
    FPath.clear();
  }

 private:
  std::filesystem::path FPath;
};

}  // namespace

void DownloadImages(TExportRun& ARun, const TStringList& AImageURLs) {
  TProgress& progress = ARun.Progress();
  progress.IncStep(static_cast<std::int32_t>(AImageURLs.size()));

  const std::filesystem::path imageFolder = ARun.ImageFolder();
  // A folder that cannot be made shows as the first file that cannot be created.
  std::error_code ignored;
  std::filesystem::create_directories(imageFolder, ignored);

  for (const std::string& url : AImageURLs) {
    const std::filesystem::path target = imageFolder / ImageFileName(url);
    // The body goes to a temporary name first: a file under the image's own name is always
    // complete.
    std::filesystem::path partialPath = target;
    partialPath += ".part";
    TPartialFile partial(partialPath);
    {
      TFile file(partialPath, ImageBufferSize);
      ARun.Download(url, [&file](std::string_view APiece) { file.Write(APiece); });
      file.Close();
    }
    partial.MoveTo(target);
    progress.IncPos();
  }
}

}  // namespace mirebay
