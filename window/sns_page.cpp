/*
 * Sorts the addresses the browser shows by how they relate to the SNS base URL and the portal, and
 * tells whether the SNS is on a host reserved for examples. pageKind tries the narrowest match
 * first: a page under the base is an SNS page even when it is also on the portal's host.
 */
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
  // A URL with no scheme, such as a relative one, is never counted as on the host.
  return !parts.scheme.empty() && equalsAsciiCaseless(parts.host, urlHost(baseUrl));
}

namespace {

// The folder of the portal's page, scheme://host[:port]/path/: its pages are the sign-in's.
std::string portalFolder(const std::string& portalUrl) {
  const UrlParts parts = splitUrl(portalUrl);
  return std::string(parts.origin) + std::string(parts.path.substr(0, parts.path.rfind('/') + 1));
}

}  // namespace

PageKind pageKind(const std::string& url, const std::string& baseUrl,
                  const std::string& portalUrl) {
  if (isSnsPage(url, baseUrl)) return PageKind::Sns;
  if (url.rfind("about:", 0) == 0 || isSnsPage(url, portalFolder(portalUrl)))
    return PageKind::Portal;
  if (isOnSnsHost(url, baseUrl)) return PageKind::SnsHost;
  if (isOnSnsHost(url, portalUrl)) return PageKind::PortalHost;
  return PageKind::Elsewhere;
}

bool isPlaceholderSite(const std::string& baseUrl) {
  const std::string host = urlHost(baseUrl);
  for (const std::string reserved : {"example.com", "example.net", "example.org", "example"}) {
    if (equalsAsciiCaseless(host, reserved)) return true;
    // The dot before the name is required: "a.example.org" matches, "myexample.org" does not.
    if (host.size() > reserved.size() &&
        equalsAsciiCaseless(std::string_view(host).substr(host.size() - reserved.size() - 1),
                            "." + reserved))
      return true;
  }
  return false;
}

}  // namespace mirebay
