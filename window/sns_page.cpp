#include "sns_page.h"

#include "io/settings.h"
#include "model/links.h"
#include "text/ascii.h"

namespace mirebay {

bool isSnsPage(const std::string& url, const std::string& baseUrl) {
  return isUnderBase(url, baseUrl);
}

bool isOnSnsHost(const std::string& url, const std::string& baseUrl) {
  return url.find("://") != std::string::npos &&
         equalsAsciiCaseless(urlHost(url), urlHost(baseUrl));
}

}  // namespace mirebay
