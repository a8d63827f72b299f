#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace mirebay {

struct MissingImage {
  std::string name;
  std::string pageFile;  // the first archive page that shows it
};

// Image elements for the archive's pages, pointing into the run's image folder by a relative
// path. A name with no file behind it gets a placeholder and goes on the list of missing images.
class ImageLinks {
 public:
  // hrefPrefix: the image folder as seen from the archive's pages, ending with '/'.
  ImageLinks(const std::filesystem::path& imageFolder, std::string hrefPrefix);

  // An <img>, or the placeholder, wrapped in a link to linkHref unless that is empty.
  std::string html(const std::string& name, const std::string& pageFile,
                   std::string_view linkHref = {});
  // The image file as seen from the pages; empty when it is missing.
  std::string fileHref(const std::string& name) const;

  const std::vector<MissingImage>& missing() const { return m_missing; }

 private:
  std::unordered_set<std::string> m_present;
  std::string m_hrefPrefix;
  std::vector<MissingImage> m_missing;
  std::unordered_set<std::string> m_missingNames;
};

}  // namespace mirebay
