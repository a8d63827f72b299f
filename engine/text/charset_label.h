#pragma once

#include <string>
#include <string_view>

namespace mirebay {

// The converter (iconv) name that decodes UTF-8 text; a page in it is decoded as decodeUtf8 does.
inline constexpr std::string_view kUtf8Converter = "UTF-8";

// The charset parameter of a Content-Type value ("text/html; charset=Shift_JIS"), unquoted; the
// first one when there are several, "" when there is none.
std::string charsetParameter(std::string_view contentType);

// The converter name that decodes what a browser decodes for an encoding label: kUtf8Converter
// for every label of UTF-8; the browsers' readings where the converter reads a name otherwise
// (Shift_JIS and its aliases as Windows-31J, ISO-8859-1 and US-ASCII as windows-1252, EUC-JP
// with the Windows characters); any other label as it is, for the converter to know or not.
// "" for a label that is no encoding's name (an empty one, or one of other characters).
std::string converterForLabel(std::string_view label);

}  // namespace mirebay
