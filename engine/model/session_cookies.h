#pragma once

#include <string>
#include <vector>

namespace mirebay {

// The "authchallenge", "PHPSESSID" and "snsip" pieces of a document.cookie string, in order. A
// name is matched without ASCII case, but only one spelling of each is kept (the exact one if
// present, else the first), since the HTTP client's store takes spellings for one name.
std::vector<std::string> filterSessionCookies(const std::string& cookieString);

}  // namespace mirebay
