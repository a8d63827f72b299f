#pragma once

#include <string>
#include <string_view>

#include "Pattern.h"

namespace mirebay {

// The match of a field that a page must hold. A failed match raises TExportError naming the page
// (APageKind and APageURL), the field and the markup that was expected.
const TMatch& RequireField(const TMatch& AMatch, const std::string& APageURL,
                           std::string_view APageKind, std::string_view AField,
                           std::string_view AExpected);

// An album image source as a full-size absolute URL: "&amp;" decoded first (so "&amp;w=" counts
// as a size parameter), every width/height pair removed, then resolved against ABaseURL.
std::string CleanImageURL(const std::string& ABaseURL, const std::string& ASource);

// The pattern of one comment on a diary comment page; exposed so its exact text can be checked.
const TPattern& DiaryCommentPattern();

}  // namespace mirebay
