#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace mirebay {

// The limits of a run unless the environment sets them: a page's size, an image's size (both
// unpacked), and the free space an image download must leave on the output's file system.
constexpr std::uint64_t kDefaultMaxPageBytes = std::uint64_t{64} << 20;
constexpr std::uint64_t kDefaultMaxImageBytes = std::uint64_t{2} << 30;
constexpr std::uint64_t kDefaultFreeSpaceReserve = std::uint64_t{256} << 20;

// What the person stored with the window's settings dialog; an empty value was not stored.
struct StoredSettings {
  std::string snsBaseUrl{};
  std::string portalUrl{};
  std::filesystem::path outputDir{};
  // Whether a run that failed for a passing cause is resumed by itself after a wait; unset
  // when not stored.
  std::optional<bool> autoResume{};
};

struct Settings {
  std::string snsBaseUrl;
  std::string portalUrl;
  // MIREBAY_OUTPUT_DIR; empty when unset or empty (the default folder is then chosen).
  std::filesystem::path outputDir{};
  // MIREBAY_USER_AGENT; empty when unset or empty.
  std::string userAgent{};
  // From MIREBAY_MAX_PAGE_MIB, MIREBAY_MAX_IMAGE_MIB, MIREBAY_FREE_SPACE_RESERVE_MIB (unset or
  // empty: the default); in bytes.
  std::uint64_t maxPageBytes = kDefaultMaxPageBytes;
  std::uint64_t maxImageBytes = kDefaultMaxImageBytes;
  std::uint64_t freeSpaceReserve = kDefaultFreeSpaceReserve;
  // MIREBAY_AUTO_RESUME (0 or 1), else stored, else on.
  bool autoResume = true;
};

// The longest SNS base URL accepted.
constexpr std::size_t kMaxBaseUrlLength = 2048;

// From MIREBAY_SNS_BASE_URL and MIREBAY_PORTAL_URL, else the stored settings, else the built-in
// defaults; an empty variable is refused, not taken for unset. MIREBAY_OUTPUT_DIR likewise wins
// over the stored output folder. Throws ExportError naming the variable when the base URL is
// not scheme://host[:port]/segment/ (http or https) or longer than kMaxBaseUrlLength, or a limit
// is not a whole number of MiB. A base URL set nowhere stays empty.
Settings loadSettings(const StoredSettings& stored = {});
void checkSnsBaseUrl(const std::string& url);
// Throws ExportError telling where to set the site when settings holds none.
void checkSiteIsSet(const Settings& settings);
// The host of a URL, without user info and port.
std::string urlHost(const std::string& url);
// The running executable and its folder (symlinks resolved).
std::filesystem::path executablePath();
std::filesystem::path executableFolder();

}  // namespace mirebay
