/*
 * Reads the run's settings from the environment and checks the SNS base URL's form; it also
 * extracts a URL's host and finds the executable's folder.
 */
#include "Settings.h"

#include <cstdlib>
#include <regex>

#include "ExportError.h"

namespace mirebay {

namespace {

std::string FromEnvironment(const char* AName, const char* ADefault) {
  const char* value = std::getenv(AName);
  // An unset or empty variable gives the built-in default.
  return value && *value ? value : ADefault;
}

}  // namespace

void CheckSnsBaseURL(const std::string& AURL) {
  // Exactly one non-empty path segment followed by a final "/" is accepted. Two segments, a query
  // or a missing final slash fail, and icase also allows an upper-case scheme.
  static const std::regex form(R"(^https?://[A-Za-z0-9.\-]+(:[0-9]{1,5})?/[^/?#\s]+/$)",
                               std::regex::icase);
  if (!std::regex_match(AURL, form))
    throw TExportError("SNS base URL \"" + AURL +
                       "\" is not of the form scheme://host[:port]/segment/ (scheme http or "
                       "https, one path segment, ending with \"/\")");
}

TSettings LoadSettings() {
  TSettings settings{FromEnvironment("MIREBAY_SNS_BASE_URL", MIREBAY_DEFAULT_SNS_BASE_URL),
                     FromEnvironment("MIREBAY_PORTAL_URL", MIREBAY_DEFAULT_PORTAL_URL)};
  CheckSnsBaseURL(settings.SnsBaseURL);
  return settings;
}

std::string URLHost(const std::string& AURL) {
  std::size_t start = AURL.find("://");
  start = start == std::string::npos ? 0 : start + 3;
  std::size_t end = AURL.find_first_of("/?#", start);
  std::string authority = AURL.substr(start, end == std::string::npos ? end : end - start);
  // Without an "@", rfind gives npos, and npos + 1 is 0, so nothing is erased.
  authority.erase(0, authority.rfind('@') + 1);
  // Without a ":", find gives npos and the whole authority is kept.
  return authority.substr(0, authority.find(':'));
}

std::filesystem::path ExecutableFolder() {
  std::error_code error;
  // This reads the Linux /proc link to the running program's file.
  std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", error);
  if (error) throw TExportError("cannot find the program's own folder: " + error.message());
  return exe.parent_path();
}

}  // namespace mirebay
