#include "sns_page.h"

#include "text/ascii.h"

namespace mirebay {

bool isSnsPage(std::string_view url, std::string_view baseUrl) {
  return startsWithAsciiCaseless(url, baseUrl);
}

}  // namespace mirebay
