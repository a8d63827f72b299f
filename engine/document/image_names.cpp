#include "document/image_names.h"

#include "model/links.h"
#include "text/ascii.h"

namespace mirebay {

namespace {

// The extension a derived name keeps: from the last "." on, unless the name begins with it.
std::size_t extensionStart(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? name.size() : dot;
}

std::string derivedName(std::string_view fileName, unsigned suffix) {
  const std::size_t at = extensionStart(fileName);
  return std::string(fileName.substr(0, at)) + "~" + std::to_string(suffix) +
         std::string(fileName.substr(at));
}

// Whether name is fileName itself or fileName with a suffix of 2 or more, written as derivedName
// writes it.
bool isNameOf(std::string_view name, std::string_view fileName) {
  if (name == fileName) return true;
  const std::size_t at = extensionStart(fileName);
  const std::string_view stem = fileName.substr(0, at);
  const std::string_view extension = fileName.substr(at);
  if (name.size() <= stem.size() + 1 + extension.size() || !name.starts_with(stem) ||
      name[stem.size()] != '~' || !name.ends_with(extension))
    return false;
  const std::string_view suffix =
      name.substr(stem.size() + 1, name.size() - stem.size() - 1 - extension.size());
  for (const char c : suffix)
    if (!isAsciiDigit(c)) return false;
  return suffix.size() <= 9 && suffix[0] != '0' && suffix != "1";
}

}  // namespace

const char* imageNameProblem(std::string_view name) {
  if (name.empty()) return "no \"filename=\" value followed by \"&\"";
  if (name == "." || name == "..") return "the file name is \".\" or \"..\"";
  if (name.find_first_of("/\\") != std::string_view::npos)
    return "the file name holds \"/\" or \"\\\"";
  if (name.find('\0') != std::string_view::npos) return "the file name holds a NUL character";
  return nullptr;
}

std::string ImageNames::nameFor(const std::string& url) {
  if (const auto known = m_nameOfUrl.find(url); known != m_nameOfUrl.end()) return known->second;
  const std::string fileName = extractImageFileName(url);
  if (imageNameProblem(fileName)) return fileName;
  std::string name = fileName;
  if (m_urlOfName.contains(foldedAscii(name))) {
    unsigned& suffix = m_lastSuffix[foldedAscii(fileName)];
    do name = derivedName(fileName, suffix = std::max(suffix + 1, 2u));
    while (m_urlOfName.contains(foldedAscii(name)));
  }
  m_urlOfName.emplace(foldedAscii(name), url);
  m_nameOfUrl.emplace(url, name);
  return name;
}

bool ImageNames::claimOne(const std::string& url, const std::string& name,
                          std::vector<std::string>& given) {
  const std::string fileName = extractImageFileName(url);
  if (imageNameProblem(fileName)) return name == fileName;
  if (!isNameOf(name, fileName)) return false;
  if (const auto known = m_nameOfUrl.find(url); known != m_nameOfUrl.end())
    return known->second == name;
  if (m_urlOfName.contains(foldedAscii(name))) return false;
  m_urlOfName.emplace(foldedAscii(name), url);
  m_nameOfUrl.emplace(url, name);
  given.push_back(url);
  return true;
}

bool ImageNames::claim(const std::vector<std::string>& urls,
                       const std::vector<std::string>& names) {
  if (urls.size() != names.size()) return false;
  std::vector<std::string> given;
  for (std::size_t i = 0; i < urls.size(); ++i) {
    if (claimOne(urls[i], names[i], given)) continue;
    for (const std::string& url : given) {
      m_urlOfName.erase(foldedAscii(m_nameOfUrl.at(url)));
      m_nameOfUrl.erase(url);
    }
    return false;
  }
  return true;
}

}  // namespace mirebay
