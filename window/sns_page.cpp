#include "sns_page.h"

#include "model/links.h"
#include "text/ascii.h"
#include "text/url_parts.h"

namespace mirebay {

bool isSnsPage(const std::string& url, const std::string& baseUrl) {
  return isUnderBase(url, baseUrl);
}

bool isOnSnsHost(const std::string& url, const std::string& baseUrl) {
  const UrlParts parts = splitUrl(url);
  return !parts.scheme.empty() && equalsAsciiCaseless(parts.host, urlHost(baseUrl));
}

bool isPlaceholderSite(const std::string& baseUrl) {
  const std::string host = urlHost(baseUrl);
  for (const std::string reserved : {"example.com", "example.net", "example.org", "example"}) {
    if (equalsAsciiCaseless(host, reserved)) return true;
    if (host.size() > reserved.size() &&
        equalsAsciiCaseless(std::string_view(host).substr(host.size() - reserved.size() - 1),
                            "." + reserved))
      return true;
  }
  return false;
}

}  // namespace mirebay
