#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Pattern.h"

namespace mirebay {

// How error messages name a page: its kind, then its URL when known.
std::string PageName(std::string_view APageKind, const std::string& APageURL);

// The match of a field that a page must hold. A failed match raises TExportError naming the page
// (APageKind and APageURL), the field and the markup that was expected.
const TMatch& RequireField(const TMatch& AMatch, const std::string& APageURL,
                           std::string_view APageKind, std::string_view AField,
                           std::string_view AExpected);

// An album image source as a full-size absolute URL: "&amp;" decoded first (so "&amp;w=" counts
// as a size parameter), every width/height pair removed, then resolved against ABaseURL.
std::string CleanImageURL(const std::string& ABaseURL, const std::string& ASource);

// For a pattern whose matches never hold a line feed (no "\n", no dot-all, no line break among
// its literals, no anchor or look-behind) and always hold AMarker (ASCII without k or s, compared
// without ASCII case): the same matches as one search over AText, found by searching only the
// LF-delimited lines that hold AMarker. Lines that cannot match then cost neither backtracking
// nor a pass of the pattern layer over the whole page.
TMatch FirstMatchOnLines(const TPattern& APattern, std::string_view AText,
                         std::string_view AMarker);
std::vector<TMatch> MatchesOnLines(const TPattern& APattern, std::string_view AText,
                                   std::string_view AMarker);

// The pattern of one comment on a diary comment page; exposed so its exact text can be checked.
const TPattern& DiaryCommentPattern();

}  // namespace mirebay
