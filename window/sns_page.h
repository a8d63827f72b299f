#pragma once

#include <string>

namespace mirebay {

// Whether url is a page of the SNS: it begins with baseUrl once both are normalised as a
// browser does (default port, percent-encoding), ASCII letters compared without case.
bool isSnsPage(const std::string& url, const std::string& baseUrl);

// Whether url is on the SNS host (outside the base URL or not), host compared without case.
bool isOnSnsHost(const std::string& url, const std::string& baseUrl);

// Where a page the browser shows is, as the window tells it; checked in this order.
enum class PageKind {
  Sns,         // a page of the SNS
  Portal,      // a page in the folder of the portal's page (the sign-in's), or about:blank
  SnsHost,     // on the SNS's host, outside the SNS
  PortalHost,  // on the portal's host, outside its folder
  Elsewhere,
};
// url as the browser has it, fully encoded.
PageKind pageKind(const std::string& url, const std::string& baseUrl, const std::string& portalUrl);

// Whether baseUrl is on a host reserved for examples (example.org, *.example, ...): a site
// nobody can sign in to, left from documentation or an old build.
bool isPlaceholderSite(const std::string& baseUrl);

}  // namespace mirebay
