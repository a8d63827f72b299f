#include "document/image_names.h"

#include <algorithm>

#include "model/links.h"
#include "text/ascii.h"

namespace mirebay {

namespace {

// The longest file name the file systems an export goes to take, in bytes.
constexpr std::size_t kMaxNameBytes = 255;
// What follows the last "." is kept through a shortening only when it is as short as an
// extension; a longer one is cut with the rest.
constexpr std::size_t kMaxKeptExtension = 32;

// The extension a derived name keeps: from the last "." on, unless the name begins with it.
std::size_t extensionStart(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? name.size() : dot;
}

// The longest start of text within bytes that ends between two UTF-8 sequences.
std::string_view utf8Prefix(std::string_view text, std::size_t bytes) {
  if (bytes >= text.size()) return text;
  while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
  return text.substr(0, bytes);
}

// fileName with "~suffix" before its extension (nothing for suffix 1), as a file system takes
// it: a name over the limit loses the end of what comes before its extension.
std::string nameWithSuffix(std::string_view fileName, unsigned suffix) {
  const std::string tag = suffix > 1 ? "~" + std::to_string(suffix) : "";
  std::size_t at = extensionStart(fileName);
  if (fileName.size() + tag.size() > kMaxNameBytes && fileName.size() - at > kMaxKeptExtension)
    at = fileName.size();
  const std::string_view extension = fileName.substr(at);
  const std::string_view stem =
      utf8Prefix(fileName.substr(0, at), kMaxNameBytes - tag.size() - extension.size());
  return std::string(stem) + tag + std::string(extension);
}

// Whether name is the one nameWithSuffix writes for fileName and some suffix.
bool isNameOf(std::string_view name, std::string_view fileName) {
  if (name == nameWithSuffix(fileName, 1)) return true;
  // The extension is the file name's, or none when a shortening cut it.
  for (const std::string_view extension :
       {fileName.substr(extensionStart(fileName)), std::string_view()}) {
    if (!name.ends_with(extension)) continue;
    const std::string_view rest = name.substr(0, name.size() - extension.size());
    const std::size_t tilde = rest.rfind('~');
    if (tilde == std::string_view::npos) continue;
    const std::string_view digits = rest.substr(tilde + 1);
    if (digits.empty() || digits.size() > 9 || digits[0] == '0' ||
        !std::ranges::all_of(digits, isAsciiDigit))
      continue;
    const unsigned suffix = std::stoul(std::string(digits));
    if (suffix >= 2 && name == nameWithSuffix(fileName, suffix)) return true;
  }
  return false;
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
  std::string name = nameWithSuffix(fileName, 1);
  if (m_urlOfName.contains(foldedAscii(name))) {
    unsigned& suffix = m_lastSuffix[foldedAscii(fileName)];
    do name = nameWithSuffix(fileName, suffix = std::max(suffix + 1, 2u));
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
