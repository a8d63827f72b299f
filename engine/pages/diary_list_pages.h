#pragma once

#include <string>
#include <vector>

namespace mirebay {

// The month links of the diary list page.
std::vector<std::string> parseMonthLinks(const std::string& pageUrl, const std::string& text);
// The edit links of one page of a month's list, absolute against the month link pageUrl.
// shownUrl names the page in errors when it differs from pageUrl (the link with its page number).
std::vector<std::string> parseEditLinks(const std::string& pageUrl, const std::string& text,
                                        const std::string& shownUrl = {});

}  // namespace mirebay
