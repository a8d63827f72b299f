#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mirebay {

// The run's one register of the names images are stored under, so that two URLs never share a
// file: the document names an image before it is downloaded, and the download stores it under
// that same name. A URL keeps its name for the whole run. The first URL to use a file name keeps
// it exactly; another URL whose file name is taken gets it with "~2", "~3", ... before its
// extension ("photo~2.jpg"), the first such name that no URL has. Names that differ only in the
// case of ASCII letters count as one: on a folder that ignores case (a memory card, a drive shared
// with Windows) they would be one file. A name longer than a file system takes (255 bytes) is
// cut before its extension, between two UTF-8 sequences, far enough for its "~2" to fit too.
class ImageNames {
 public:
  // url's name, given on first use. A URL without a usable file name gets that file name as it
  // is and holds no name: the download refuses it.
  std::string nameFor(const std::string& url);
  // Gives each URL of urls the name at its place in names, as an earlier run of the chain gave
  // it; all or nothing. False, with nothing given, when a name is neither the URL's file name nor
  // a form derived from it, a URL holds another name already, or a name is another URL's.
  bool claim(const std::vector<std::string>& urls, const std::vector<std::string>& names);

 private:
  bool claimOne(const std::string& url, const std::string& name, std::vector<std::string>& given);

  std::unordered_map<std::string, std::string> m_nameOfUrl;
  std::unordered_map<std::string, std::string> m_urlOfName;  // by the name case-folded
  // The last suffix a file name was given, so that many URLs of one file name cost no search.
  std::unordered_map<std::string, unsigned> m_lastSuffix;
};

// Why name cannot name a file of the image folder (empty, "." or "..", holding "/", "\" or NUL);
// nullptr when it can.
const char* imageNameProblem(std::string_view name);

}  // namespace mirebay
