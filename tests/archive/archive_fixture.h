#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirebay::test {

// A folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

// A valid PNG of the given size: a colour gradient, so screenshots show something like photos.
std::string pngBytes(int width, int height, int hue);

void writeText(const std::filesystem::path& path, const std::string& text);
std::string readText(const std::filesystem::path& path);

// An export as a run leaves it in a folder: the document "tavsns_<stamp>.txt" and the image
// folder "<stamp>/".
class ExportFolder {
 public:
  static constexpr const char* kStamp = "20170305_213005";

  explicit ExportFolder(const std::filesystem::path& folder) : m_folder(folder) {}

  std::filesystem::path writeDocument(const nlohmann::json& document) const;
  std::filesystem::path writeDocumentText(const std::string& text) const;
  void addImage(const std::string& name, int width = 96, int height = 72) const;
  void addImages(const std::vector<std::string>& names) const;

  std::filesystem::path documentPath() const;
  std::filesystem::path imageFolder() const { return m_folder / kStamp; }
  std::filesystem::path archiveFolder() const;

 private:
  std::filesystem::path m_folder;
};

// Builders for the document's objects, every key present as a finished run writes them.
nlohmann::json entry(const std::string& subject, const std::string& createdAt,
                     const std::string& body = "", std::vector<std::string> images = {},
                     nlohmann::json comments = nlohmann::json::array(),
                     const std::string& flag = "public", const std::string& category = "日常");
nlohmann::json comment(const std::string& name, const std::string& createdAt,
                       const std::string& body, std::vector<std::string> images = {});
nlohmann::json album(const std::string& subject, const std::string& createdAt,
                     const std::string& cover, nlohmann::json pictures,
                     const std::string& description = "", const std::string& flag = "public");
nlohmann::json picture(const std::string& filename, const std::string& description = "");
nlohmann::json document(nlohmann::json entries, nlohmann::json albums = nlohmann::json::array());

// A member's export like the demo site's: entries over three months, comments with photos,
// site markup and entities in the texts, three albums. missingImage is named but has no file.
struct SampleExport {
  nlohmann::json document;
  std::vector<std::string> images;  // the names that have a file
  std::string missingImage;
};
SampleExport sampleExport();

// March 2013 as a long month: 84 entries of every length, from a line to a few thousand
// characters, with photos (their files added to folder) and comments.
nlohmann::json longMonth(const ExportFolder& folder);

}  // namespace mirebay::test
