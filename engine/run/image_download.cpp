#include "run/image_download.h"

#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "io/file.h"
#include "model/export_error.h"
#include "model/links.h"
#include "model/progress.h"
#include "run/export_run.h"

namespace mirebay {

namespace {

constexpr std::size_t kImageBufferSize = 32768;

// The image's file name, refused unless it names a plain file inside the image folder.
std::string imageFileName(const std::string& url) {
  const std::string name = extractImageFileName(url);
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
    throw ExportError("image URL " + url + " has no usable file name: " + std::string(problem));
  return name;
}

// Removes the partly written file unless the download completed.
class PartialFile {
 public:
  explicit PartialFile(std::filesystem::path path) : m_path(std::move(path)) {}
  ~PartialFile() {
    if (!m_path.empty()) ::unlink(m_path.c_str());
  }
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;

  void moveTo(const std::filesystem::path& target) {
    if (::rename(m_path.c_str(), target.c_str()) != 0)
      throw ExportError("cannot store image " + target.string() + ": " + std::strerror(errno));
    m_path.clear();
  }

 private:
  std::filesystem::path m_path;
};

}  // namespace

void downloadImages(ExportRun& run, const std::vector<std::string>& imageUrls) {
  Progress& progress = run.progress();
  progress.incStep(static_cast<std::int32_t>(imageUrls.size()));

  const std::filesystem::path imageFolder = run.imageFolder();
  // A folder that cannot be made shows as the first file that cannot be created.
  std::error_code ignored;
  std::filesystem::create_directories(imageFolder, ignored);

  for (const std::string& url : imageUrls) {
    const std::filesystem::path target = imageFolder / imageFileName(url);
    // The body goes to a temporary name first: a file under the image's own name is always
    // complete.
    std::filesystem::path partialPath = target;
    partialPath += ".part";
    PartialFile partial(partialPath);
    {
      File file(partialPath, kImageBufferSize);
      run.download(url, [&file](std::string_view piece) { file.write(piece); });
      file.close();
    }
    partial.moveTo(target);
    ++run.summary().imagesStored;
    progress.incPos();
  }
}

}  // namespace mirebay
