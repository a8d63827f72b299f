#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "io/limits.h"

namespace mirebay {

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
  // From MIREBAY_MAX_PAGE_MIB, MIREBAY_MAX_IMAGE_MIB, MIREBAY_FREE_SPACE_RESERVE_MIB,
  // MIREBAY_MIN_RATE_KIB (KiB/s, 0: no floor), MIREBAY_RATE_WINDOW_SECONDS,
  // MIREBAY_MAX_PAGE_SECONDS and MIREBAY_MAX_IMAGE_SECONDS (unset or empty: the default).
  Limits limits{};
  // MIREBAY_AUTO_RESUME (0 or 1), else stored, else on.
  bool autoResume = true;
  // Whether snsBaseUrl came from MIREBAY_SNS_BASE_URL, which a later shell may not have.
  bool snsBaseUrlFromEnvironment = false;
};

// The longest SNS base URL accepted.
constexpr std::size_t kMaxBaseUrlLength = 2048;

// What is wrong with an SNS base URL, for a message in the reader's words.
enum class BaseUrlProblem {
  None,
  Empty,
  TooLong,  // more than kMaxBaseUrlLength bytes
  Scheme,   // not http:// or https://
  Host,     // no host, or a character a host name does not hold
  Port,     // ':' without a port number of 1 to 5 digits
  Slash,    // one segment, but not ending with "/"
  Segment,  // not exactly one path segment, or a query or fragment
};
BaseUrlProblem baseUrlProblem(std::string_view url);

// From MIREBAY_SNS_BASE_URL and MIREBAY_PORTAL_URL, else the stored settings, else the built-in
// defaults (empty unless the build gave one); an empty variable is refused, not taken for unset.
// No base URL anywhere leaves snsBaseUrl empty; no portal URL leaves the top page of the base
// URL's host. MIREBAY_OUTPUT_DIR likewise wins
// over the stored output folder. Throws ExportError naming the variable when the base URL is
// not scheme://host[:port]/segment/ (http or https) or longer than kMaxBaseUrlLength, or a limit
// is not a whole number of its unit within its range. A base URL set nowhere stays empty.
Settings loadSettings(const StoredSettings& stored = {});
void checkSnsBaseUrl(const std::string& url);
// A whole number of unit from the environment variable name; none when it is unset or empty. Throws
// ExportError naming it when it holds anything else. For the hooks only test builds read.
std::optional<std::uint64_t> wholeNumberSetting(const char* name, const char* unit);
// Throws ExportError telling where to set the site when settings holds none.
void checkSiteIsSet(const Settings& settings);
// The top page of a base URL's site, scheme://host[:port]/, as the portal when none is set.
std::string defaultPortalUrl(const std::string& baseUrl);
// MIREBAY_PCRE2_NO_JIT set to other than "" or "0" switches the patterns' JIT off for the whole
// process, for comparing the two engines. A program calls this first, before any pattern compiles.
void applyPatternJitSwitch();
// The running executable and its folder (symlinks resolved).
std::filesystem::path executablePath();
std::filesystem::path executableFolder();

}  // namespace mirebay
