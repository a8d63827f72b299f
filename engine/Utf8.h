#pragma once

#include <string>
#include <string_view>

namespace mirebay {

// Page bodies arrive as bytes in any state; every invalid sequence becomes U+FFFD (one per
// maximal ill-formed subpart), so the text handed to the matcher is always valid UTF-8.
std::string DecodeUtf8(std::string_view ABytes);

}  // namespace mirebay
