#pragma once

#include <string>
#include <string_view>

namespace mirebay {

// Makes a link found on a page absolute against the page's URL.
std::string resolveUrl(const std::string& pageUrl, const std::string& link);
// The text between the first "filename=" that has an "&" after it and that "&"; else "".
std::string extractImageFileName(const std::string& url);
// Whether url lies under base (a folder URL ending with "/") once both are normalised as a
// browser does (the default port dropped, percent-encoding decoded in the path), ASCII letters
// compared without case.
bool isUnderBase(const std::string& url, const std::string& base);
// Links on pages hold "&amp;" for "&"; this is the only entity ever decoded.
std::string unescapeAmp(const std::string& link);
// The URL as a browser sends it: in the path and the query every byte that may not stand there
// (controls, space, quotes, angle brackets, non-ASCII bytes and the like) percent-encoded, the
// fragment left out. "%" stays as it is, so an encoded URL comes out unchanged.
std::string encodeUrlForRequest(std::string_view url);

}  // namespace mirebay
