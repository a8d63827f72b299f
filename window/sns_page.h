#pragma once

#include <string_view>

namespace mirebay {

// Whether url begins with baseUrl over the whole length of baseUrl, ASCII letters compared
// without regard to case and every other byte exactly.
bool isSnsPage(std::string_view url, std::string_view baseUrl);

}  // namespace mirebay
