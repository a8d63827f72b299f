#pragma once

#include <string>

namespace mirebay {

// Whether url is a page of the SNS: it begins with baseUrl once both are normalised as a
// browser does (default port, percent-encoding), ASCII letters compared without case.
bool isSnsPage(const std::string& url, const std::string& baseUrl);

// Whether url is on the SNS host (outside the base URL or not), host compared without case.
bool isOnSnsHost(const std::string& url, const std::string& baseUrl);

// Whether baseUrl is on a host reserved for examples (example.org, *.example, ...): a site
// nobody can sign in to, left from documentation or an old build.
bool isPlaceholderSite(const std::string& baseUrl);

}  // namespace mirebay
