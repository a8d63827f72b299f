/*
 * Tests whether a URL starts with the base URL, ASCII caselessly.
 */
#include "SnsPage.h"

#include "AsciiText.h"

namespace mirebay {

bool IsSnsPage(std::string_view AURL, std::string_view ABaseURL) {
  return StartsWithAsciiCaseless(AURL, ABaseURL);
}

}  // namespace mirebay
