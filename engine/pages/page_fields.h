#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/pattern.h"

namespace mirebay {

class PageMarkup;

// A link as a page writes it, "&amp;" cleaned up and made absolute against pageUrl: how every
// extractor takes a link.
std::string linkFrom(const std::string& pageUrl, std::string_view href);

// Every link of the page whose shown text is label, in page order, absolute against pageUrl.
std::vector<std::string> linksShowing(const PageMarkup& page, const std::string& pageUrl,
                                      std::string_view label);

// How error messages name a page: its kind, then its URL when known (as forMessage shows it).
std::string pageName(std::string_view pageKind, const std::string& pageUrl);

// A field that a page must hold is missing: raises ExportError naming the page (pageKind and
// pageUrl), the field and the markup that was expected.
[[noreturn]] void missingField(const std::string& pageUrl, std::string_view pageKind,
                               std::string_view field, std::string_view expected);

// The numbers of shown text written in format, as a page writes a date: "#" stands for one or
// more decimal digits, " " for white space, any other byte for itself ("#年#月#日 #:#"). Empty
// when the whole text is not of that form.
std::vector<std::string_view> readNumbers(std::string_view text, std::string_view format);

// Whether text links (an "a" element's href) to a page of the SNS whose action, the "a"
// parameter of its query, is action.
bool linksToAction(std::string_view text, std::string_view action);

// An album image source as a full-size absolute URL: "&amp;" decoded first (so "&amp;w=" counts
// as a size parameter), every width/height pair removed, then resolved against baseUrl.
std::string cleanImageUrl(const std::string& baseUrl, const std::string& source);

}  // namespace mirebay
