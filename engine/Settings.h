#pragma once

#include <filesystem>
#include <string>

namespace mirebay {

struct TSettings {
  std::string SnsBaseURL;
  std::string PortalURL;
};

// From MIREBAY_SNS_BASE_URL and MIREBAY_PORTAL_URL, else the built-in defaults. Throws
// TExportError when the base URL is not scheme://host[:port]/segment/ (http or https).
TSettings LoadSettings();
void CheckSnsBaseURL(const std::string& AURL);
// The host of a URL, without user info and port.
std::string URLHost(const std::string& AURL);
// The folder of the running executable (symlinks resolved).
std::filesystem::path ExecutableFolder();

}  // namespace mirebay
