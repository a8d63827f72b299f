#pragma once

#include <filesystem>
#include <string>

namespace mirebay {

struct Settings {
  std::string snsBaseUrl;
  std::string portalUrl;
  // MIREBAY_OUTPUT_DIR; empty when unset or empty (the default folder is then chosen).
  std::filesystem::path outputDir;
  // MIREBAY_USER_AGENT; empty when unset or empty.
  std::string userAgent;
};

// From MIREBAY_SNS_BASE_URL and MIREBAY_PORTAL_URL, else the built-in defaults; an empty value
// is refused, not taken for unset. Throws ExportError naming the variable when the base URL is
// not scheme://host[:port]/segment/ (http or https).
Settings loadSettings();
void checkSnsBaseUrl(const std::string& url);
// The host of a URL, without user info and port.
std::string urlHost(const std::string& url);
// The folder of the running executable (symlinks resolved).
std::filesystem::path executableFolder();

}  // namespace mirebay
