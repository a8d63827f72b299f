#include "archive/image_links.h"

#include "archive/html_text.h"
#include "archive/url_path.h"

namespace mirebay {

namespace {

// The run stores each image under its bare name; anything else cannot be a file of the folder.
bool isBareFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

}  // namespace

ImageLinks::ImageLinks(const std::filesystem::path& imageFolder, std::string hrefPrefix)
    : m_hrefPrefix(std::move(hrefPrefix)) {
  // One listing instead of a lookup per image: a large diary names tens of thousands.
  std::error_code error;
  for (std::filesystem::directory_iterator it(imageFolder, error), end; !error && it != end;
       it.increment(error)) {
    if (it->is_regular_file(error)) m_present.insert(it->path().filename().string());
  }
}

std::string ImageLinks::fileHref(const std::string& name) const {
  if (!isBareFileName(name) || !m_present.contains(name)) return {};
  return m_hrefPrefix + encodePathSegment(name);
}

std::string ImageLinks::html(const std::string& name, const std::string& pageFile,
                             std::string_view linkHref) {
  const std::string src = fileHref(name);
  std::string image;
  if (src.empty()) {
    if (!name.empty() && m_missingNames.insert(name).second) m_missing.push_back({name, pageFile});
    image = "<span class=\"missing-image\">画像がありません";
    if (!name.empty()) image += "<br><small>" + escapeHtml(name) + "</small>";
    image += "</span>";
  } else {
    image = "<img src=\"" + src + "\" alt=\"" + escapeHtml(name) +
            "\" loading=\"lazy\" decoding=\"async\">";
  }
  if (linkHref.empty()) return image;
  return "<a class=\"picture-link\" href=\"" + std::string(linkHref) + "\">" + image + "</a>";
}

}  // namespace mirebay
