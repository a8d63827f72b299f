#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/pattern.h"

namespace mirebay {

// Group 1 of every match, "&amp;" cleaned up, made absolute against pageUrl: how every
// extractor collects links. where names the page in errors (pageName).
std::vector<std::string> collectLinks(const Pattern& pattern, const std::string& pageUrl,
                                      const std::string& text, std::string_view where);

// How error messages name a page: its kind, then its URL when known (as forMessage shows it).
std::string pageName(std::string_view pageKind, const std::string& pageUrl);

// The match of a field that a page must hold. A failed match raises ExportError naming the page
// (pageKind and pageUrl), the field and the markup that was expected.
const Match& requireField(const Match& match, const std::string& pageUrl, std::string_view pageKind,
                          std::string_view field, std::string_view expected);

// Whether text links (an "a" element's href) to a page of the SNS whose action, the "a"
// parameter of its query, is action.
bool linksToAction(std::string_view text, std::string_view action);

// An album image source as a full-size absolute URL: "&amp;" decoded first (so "&amp;w=" counts
// as a size parameter), every width/height pair removed, then resolved against baseUrl.
std::string cleanImageUrl(const std::string& baseUrl, const std::string& source);

// For a pattern whose matches never hold a line feed (no "\n", no dot-all, no line break among
// its literals, no anchor or look-behind) and always hold marker (ASCII without k or s, compared
// without ASCII case): the same matches as one search over text, found by searching only the
// LF-delimited lines that hold marker. Lines that cannot match then cost neither backtracking
// nor a pass of the pattern layer over the whole page.
Match firstMatchOnLines(const Pattern& pattern, std::string_view text, std::string_view marker,
                        std::string_view where = {});
std::vector<Match> matchesOnLines(const Pattern& pattern, std::string_view text,
                                  std::string_view marker, std::string_view where = {});

}  // namespace mirebay
