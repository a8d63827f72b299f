/*
 * Builds the run's settings from environment variables, then the values stored through the
 * window's dialog, then built-in defaults, and checks each value it takes. loadSettings chooses
 * the two site URLs that way, validates the base URL through baseUrlProblem and checkSnsBaseUrl,
 * and derives a portal from the base URL's origin when no portal is set anywhere. Every numeric
 * limit goes through one whole-number reader, so all of them share its syntax and its upper bound.
 * A refused value becomes an ExportError naming its variable. The file also holds the process-wide
 * pattern JIT switch and finds the running executable.
 */
#include "io/settings.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>

#include "model/export_error.h"
#include "text/ascii.h"
#include "text/message_text.h"
#include "text/pattern.h"
#include "text/url_parts.h"

namespace mirebay {

namespace {

// A variable that is set must hold a value: an empty one would silently mean the default.
std::string fromEnvironment(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  if (!value) return fallback;
  // Only a variable that is present but holds "" is refused; an unset one quietly takes fallback.
  if (!*value) throw ExportError(std::string(name) + " is set but empty");
  return value;
}

// Variables whose empty value means unset.
std::string optionalFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  // Unset and empty both come back as "", so callers need only test for emptiness.
  return value ? value : "";
}

// A whole number of unit from the environment, at least minimum; fallback when unset or empty.
// At most 2^40, which keeps it far from overflowing once in bytes or milliseconds.
std::uint64_t wholeNumberFromEnvironment(const char* name, std::uint64_t fallback,
                                         std::uint64_t minimum, const char* unit) {
  const char* value = std::getenv(name);
  if (!value || !*value) return fallback;
  const std::string_view text(value);
  std::uint64_t number = 0;
  // For an unsigned target from_chars takes no sign or blanks and stops at the first non-digit, so
  // "12MiB" stops short of the end and is refused, "-1" fails, and a value past 2^64 gives
  // result_out_of_range.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size() || number < minimum ||
      number > (std::uint64_t{1} << 40))
    throw ExportError(std::string(name) + " \"" + forMessage(text, 100) +
                      "\" is not a whole number of " + unit + " from " + std::to_string(minimum));
  return number;
}

// A size in MiB from the environment, in bytes.
std::uint64_t mebibytesFromEnvironment(const char* name, std::uint64_t fallback,
                                       std::uint64_t minimum) {
  // The fallback goes in as whole MiB and the result comes back in bytes: a fallback of 67108864
  // bytes passes 64, and a value of "3" returns 3145728; any part of a MiB in the fallback is
  // dropped.
  return wholeNumberFromEnvironment(name, fallback >> 20, minimum, "MiB") << 20;
}

std::chrono::milliseconds secondsFromEnvironment(const char* name,
                                                 std::chrono::milliseconds fallback) {
  // duration_cast truncates, so a fallback of 1500 ms becomes 1 s; with a minimum of 1, a variable
  // holding "0" is refused.
  const auto fallbackSeconds = std::chrono::duration_cast<std::chrono::seconds>(fallback);
  return std::chrono::seconds(
      wholeNumberFromEnvironment(name, fallbackSeconds.count(), 1, "seconds"));
}

// Each field's own default in Limits serves as the fallback, so an unset or empty variable leaves
// that default in place.
Limits limitsFromEnvironment() {
  Limits limits;
  limits.maxPageBytes = mebibytesFromEnvironment("MIREBAY_MAX_PAGE_MIB", limits.maxPageBytes, 1);
  limits.maxImageBytes = mebibytesFromEnvironment("MIREBAY_MAX_IMAGE_MIB", limits.maxImageBytes, 1);
  limits.freeSpaceReserve =
      mebibytesFromEnvironment("MIREBAY_FREE_SPACE_RESERVE_MIB", limits.freeSpaceReserve, 0);
  // The variable is in KiB/s and the field in bytes per second: "4" gives 4096, and 0 is accepted.
  limits.minRate =
      wholeNumberFromEnvironment("MIREBAY_MIN_RATE_KIB", limits.minRate / 1024, 0, "KiB/s") * 1024;
  limits.rateWindow = secondsFromEnvironment("MIREBAY_RATE_WINDOW_SECONDS", limits.rateWindow);
  limits.maxPageTime = secondsFromEnvironment("MIREBAY_MAX_PAGE_SECONDS", limits.maxPageTime);
  limits.maxImageTime = secondsFromEnvironment("MIREBAY_MAX_IMAGE_SECONDS", limits.maxImageTime);
  return limits;
}

// ASCII letters, digits, '.' and '-' only, so bracketed IPv6 literals, percent signs and non-ASCII
// host names all count as a bad host.
bool isHostCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-';
}

bool isSegmentCharacter(char c) {
  const auto byte = static_cast<unsigned char>(c);
  // Refuses control bytes, space, DEL and the characters that end a path segment; bytes above 0x7F
  // are accepted.
  return byte > 0x20 && byte != 0x7F && c != '/' && c != '?' && c != '#';
}

}  // namespace

// scheme://host[:port]/segment/.
BaseUrlProblem baseUrlProblem(std::string_view url) {
  // The checks run in a fixed order and the first one that fails decides the reported problem.
  if (url.empty()) return BaseUrlProblem::Empty;
  if (url.size() > kMaxBaseUrlLength) return BaseUrlProblem::TooLong;
  if (!isWebUrl(url)) return BaseUrlProblem::Scheme;
  const UrlParts parts = splitUrl(url);
  if (parts.host.empty() || !parts.userInfo.empty() ||
      !std::ranges::all_of(parts.host, isHostCharacter))
    return BaseUrlProblem::Host;
  if (parts.port) {
    // Counts the leading digits of the port text: ":" alone gives 0 and "123456" gives 6, both a
    // Port problem.
    const std::size_t digits =
        std::ranges::find_if_not(*parts.port, isAsciiDigit) - parts.port->begin();
    if (digits < 1 || digits > 5) return BaseUrlProblem::Port;
    // A port that goes on with other characters: the host part is what is wrong.
    if (digits < parts.port->size()) return BaseUrlProblem::Host;
  }
  const std::string_view rest = url.substr(parts.origin.size());
  if (rest.empty() || rest.front() != '/') return BaseUrlProblem::Host;
  // Anything shorter than three characters cannot hold "/x/".
  if (rest.size() < 3) return BaseUrlProblem::Segment;
  if (rest.back() != '/') {
    if (rest.find_first_of("?#") != std::string_view::npos) return BaseUrlProblem::Segment;
    // Without a trailing slash, "/sns" has only its leading slash and gets Slash, while "/a/b"
    // gets Segment.
    return rest.find('/', 1) == std::string_view::npos ? BaseUrlProblem::Slash
                                                       : BaseUrlProblem::Segment;
  }
  // The text between the outer slashes: "/sns/" gives "sns", while "/a/b/" gives "a/b", whose '/'
  // fails the character check.
  const std::string_view segment = rest.substr(1, rest.size() - 2);
  for (char c : segment)
    if (!isSegmentCharacter(c)) return BaseUrlProblem::Segment;
  return BaseUrlProblem::None;
}

void checkSnsBaseUrl(const std::string& url) {
  const BaseUrlProblem problem = baseUrlProblem(url);
  if (problem == BaseUrlProblem::None) return;
  // A URL longer than kMaxBaseUrlLength gets its own message with its length, and only its first
  // 100 characters are shown.
  if (problem == BaseUrlProblem::TooLong)
    throw ExportError("MIREBAY_SNS_BASE_URL (the SNS base URL) \"" + forMessage(url, 100) +
                      "\" is " + std::to_string(url.size()) + " bytes long, more than the " +
                      std::to_string(kMaxBaseUrlLength) + " accepted");
  throw ExportError("MIREBAY_SNS_BASE_URL (the SNS base URL) \"" + forMessage(url) +
                    "\" is not of the form scheme://host[:port]/segment/ (scheme http or "
                    "https, one path segment, ending with \"/\")");
}

Settings loadSettings(const StoredSettings& stored) {
  // A stored empty value means nothing was stored, so it falls through to the built-in default.
  const auto storedOr = [](const std::string& value, const char* builtIn) {
    return value.empty() ? std::string(builtIn) : value;
  };
  // Unlike the URL variables, an empty MIREBAY_OUTPUT_DIR counts as unset and lets the stored
  // folder win.
  std::string outputDir = optionalFromEnvironment("MIREBAY_OUTPUT_DIR");
  if (outputDir.empty()) outputDir = stored.outputDir.string();
  // The initialisers follow the field order of Settings: base URL, portal URL, output folder, then
  // user agent.
  Settings settings{
      fromEnvironment("MIREBAY_SNS_BASE_URL",
                      storedOr(stored.snsBaseUrl, MIREBAY_DEFAULT_SNS_BASE_URL)),
      fromEnvironment("MIREBAY_PORTAL_URL", storedOr(stored.portalUrl, MIREBAY_DEFAULT_PORTAL_URL)),
      outputDir, optionalFromEnvironment("MIREBAY_USER_AGENT")};
  // No site anywhere is no mistake: the window then asks for one, the runner refuses to run.
  if (!settings.snsBaseUrl.empty()) {
    checkSnsBaseUrl(settings.snsBaseUrl);
    if (settings.portalUrl.empty()) settings.portalUrl = defaultPortalUrl(settings.snsBaseUrl);
  }
  // Read after the URLs, so a bad base URL is reported before any bad limit.
  settings.limits = limitsFromEnvironment();
  settings.autoResume = stored.autoResume.value_or(true);
  // The variable overrides the stored choice; an empty one counts as unset, and only "0" and "1"
  // are accepted.
  if (const char* value = std::getenv("MIREBAY_AUTO_RESUME"); value && *value) {
    const std::string_view text(value);
    if (text != "0" && text != "1")
      throw ExportError("MIREBAY_AUTO_RESUME \"" + forMessage(text, 100) + "\" is not 0 or 1");
    settings.autoResume = text == "1";
  }
  // An empty variable would already have thrown in fromEnvironment, so this is true only when the
  // variable holds a value.
  settings.snsBaseUrlFromEnvironment = std::getenv("MIREBAY_SNS_BASE_URL") != nullptr;
  return settings;
}

std::optional<std::uint64_t> wholeNumberSetting(const char* name, const char* unit) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  // The fallback of 0 is never returned here, because the unset and empty cases returned just
  // before; the minimum of 0 accepts any value up to 2^40.
  return wholeNumberFromEnvironment(name, 0, 0, unit);
}

void checkSiteIsSet(const Settings& settings) {
  if (settings.snsBaseUrl.empty())
    throw ExportError(
        "no SNS site is set: enter its base URL in the window's settings (the 設定… button of "
        "mirebay-exporter), or set MIREBAY_SNS_BASE_URL");
}

std::string defaultPortalUrl(const std::string& baseUrl) {
  const UrlParts parts = splitUrl(baseUrl);
  // A URL that splitUrl finds no scheme in gives an empty portal rather than a relative one.
  return parts.scheme.empty() ? std::string() : std::string(parts.origin) + "/";
}

void applyPatternJitSwitch() {
  const std::string value = optionalFromEnvironment("MIREBAY_PCRE2_NO_JIT");
  // Only "" or "0" keep the JIT allowed; any other value, "false" included, turns it off.
  allowJitForProcess(value.empty() || value == "0");
}

std::filesystem::path executablePath() {
  std::error_code error;
  // On Linux, /proc/self/exe links to the running binary, and canonical resolves it and every
  // symlink on the way.
  std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", error);
  if (error) throw ExportError("cannot find the program's own folder: " + error.message());
  return exe;
}

std::filesystem::path executableFolder() {
  return executablePath().parent_path();
}

}  // namespace mirebay
