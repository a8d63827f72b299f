#include "io/settings.h"

#include <cstdlib>
#include <regex>

#include "model/export_error.h"

namespace mirebay {

namespace {

// A variable that is set must hold a value: an empty one would silently mean the default.
std::string fromEnvironment(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  if (!value) return fallback;
  if (!*value) throw ExportError(std::string(name) + " is set but empty");
  return value;
}

// Variables whose empty value means unset.
std::string optionalFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

void checkSnsBaseUrl(const std::string& url) {
  static const std::regex form(R"(^https?://[A-Za-z0-9.\-]+(:[0-9]{1,5})?/[^/?#\s]+/$)",
                               std::regex::icase);
  if (!std::regex_match(url, form))
    throw ExportError("MIREBAY_SNS_BASE_URL (the SNS base URL) \"" + url +
                      "\" is not of the form scheme://host[:port]/segment/ (scheme http or "
                      "https, one path segment, ending with \"/\")");
}

Settings loadSettings() {
  Settings settings{fromEnvironment("MIREBAY_SNS_BASE_URL", MIREBAY_DEFAULT_SNS_BASE_URL),
                    fromEnvironment("MIREBAY_PORTAL_URL", MIREBAY_DEFAULT_PORTAL_URL),
                    optionalFromEnvironment("MIREBAY_OUTPUT_DIR"),
                    optionalFromEnvironment("MIREBAY_USER_AGENT")};
  checkSnsBaseUrl(settings.snsBaseUrl);
  return settings;
}

std::string urlHost(const std::string& url) {
  std::size_t start = url.find("://");
  start = start == std::string::npos ? 0 : start + 3;
  std::size_t end = url.find_first_of("/?#", start);
  std::string authority = url.substr(start, end == std::string::npos ? end : end - start);
  authority.erase(0, authority.rfind('@') + 1);
  return authority.substr(0, authority.find(':'));
}

std::filesystem::path executableFolder() {
  std::error_code error;
  std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", error);
  if (error) throw ExportError("cannot find the program's own folder: " + error.message());
  return exe.parent_path();
}

}  // namespace mirebay
