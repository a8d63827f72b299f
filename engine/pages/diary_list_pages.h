#pragma once

#include <string>
#include <vector>

namespace mirebay {

// The month links of the diary list page.
std::vector<std::string> parseMonthLinks(const std::string& pageUrl, const std::string& text);
// Throws ExportError unless the diary list page is the diary list: it shows month links or at
// least a link to the diary list itself. A page of another kind under the SNS base URL (a
// sign-in step without a password field, a single sign-on page) must not pass for a diary
// without months.
void requireDiaryList(const std::string& pageUrl, const std::string& text,
                      const std::vector<std::string>& monthLinks);
// The edit links of one page of a month's list, absolute against the month link pageUrl.
std::vector<std::string> parseEditLinks(const std::string& pageUrl, const std::string& text);

}  // namespace mirebay
