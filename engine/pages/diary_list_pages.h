#pragma once

#include <string>
#include <vector>

namespace mirebay {

// The month links of the diary list page.
std::vector<std::string> parseMonthLinks(const std::string& pageUrl, const std::string& text);
// The edit links of one page of a month's list.
std::vector<std::string> parseEditLinks(const std::string& pageUrl, const std::string& text);

}  // namespace mirebay
