#pragma once

#include <string>
#include <string_view>

namespace mirebay {

// The encoding label a page declares in a <meta charset="..."> or a <meta http-equiv=
// "Content-Type" content="...; charset=..."> among its first bytes, found as a browser's prescan
// finds it: through comments, other tags and their attributes, whatever the quotes, case and
// order of the attributes. "" when head declares none.
std::string metaCharset(std::string_view head);

}  // namespace mirebay
