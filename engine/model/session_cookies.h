#pragma once

#include <string>
#include <vector>

namespace mirebay {

// The "authchallenge", "PHPSESSID" and "snsip" pieces of a document.cookie string, in order.
std::vector<std::string> filterSessionCookies(const std::string& cookieString);

}  // namespace mirebay
