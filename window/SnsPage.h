#pragma once

#include <string_view>

namespace mirebay {

// Whether AURL begins with ABaseURL over the whole length of ABaseURL, ASCII letters compared
// without regard to case and every other byte exactly.
bool IsSnsPage(std::string_view AURL, std::string_view ABaseURL);

}  // namespace mirebay
