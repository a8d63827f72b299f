/*
 * Finds fields on page text by first narrowing the text to the lines that contain a marker, then
 * running a pattern only on those lines. Marker search ignores ASCII case. Each line is visited at
 * most once, even when the marker occurs in it several times. RequireField turns a failed match
 * into an error that names the page kind, the URL, the field and what was expected.
 */
#include "PageFields.h"

#include <algorithm>
#include <functional>

#include "AsciiText.h"
#include "UCommon.h"

namespace mirebay {

namespace {

// Calls AVisit(line) for each LF-delimited line of AText that holds AMarker, in order, until it
// returns false.
template <typename TVisit>
void ForEachMarkedLine(std::string_view AText, std::string_view AMarker, TVisit AVisit) {
  // The hash and the equality both fold ASCII case, so they agree and a marker of "Src" also finds
  // "SRC".
  const std::boyer_moore_horspool_searcher searcher(
      AMarker.begin(), AMarker.end(), [](char c) { return std::hash<char>()(FoldAscii(c)); },
      [](char a, char b) { return FoldAscii(a) == FoldAscii(b); });
  std::size_t searchFrom = 0;
  while (searchFrom < AText.size()) {
    const auto found = std::search(AText.begin() + searchFrom, AText.end(), searcher);
    if (found == AText.end()) return;
    const std::size_t at = found - AText.begin();
    const std::size_t previousBreak = AText.rfind('\n', at);
    const std::size_t lineStart = previousBreak == std::string_view::npos ? 0 : previousBreak + 1;
    // When no later LF exists, find returns npos and min clamps the line end to the end of the
    // text. Only LF splits lines, so with CR LF text a line keeps its trailing CR.
    const std::size_t lineEnd = std::min(AText.find('\n', at), AText.size());
    if (!AVisit(AText.substr(lineStart, lineEnd - lineStart))) return;
    // The search resumes past the line's LF, so further hits on the same line are skipped; after
    // the last line this exceeds the size and ends the loop.
    searchFrom = lineEnd + 1;
  }
}

}  // namespace

std::string PageName(std::string_view APageKind, const std::string& APageURL) {
  std::string name(APageKind);
  // With an empty URL, the kind alone is used, for example "diary" instead of "diary" followed by
  // a URL.
  if (!APageURL.empty()) name.append(" ").append(APageURL);
  return name;
}

const TMatch& RequireField(const TMatch& AMatch, const std::string& APageURL,
                           std::string_view APageKind, std::string_view AField,
                           std::string_view AExpected) {
  if (AMatch.Success()) return AMatch;
  std::string message = PageName(APageKind, APageURL);
  message.append(": field \"").append(AField).append("\" not found (expected ");
  message.append(AExpected).append(")");
  throw TExportError(message);
}

TMatch FirstMatchOnLines(const TPattern& APattern, std::string_view AText,
                         std::string_view AMarker) {
  TMatch first;
  ForEachMarkedLine(AText, AMarker, [&](std::string_view ALine) {
    first = APattern.Match(ALine);
    // Stops at the first marked line whose match succeeds. When none succeeds, the result is the
    // last line's failed match, or a default TMatch if no line was marked.
    return !first.Success();
  });
  return first;
}

std::vector<TMatch> MatchesOnLines(const TPattern& APattern, std::string_view AText,
                                   std::string_view AMarker) {
  std::vector<TMatch> matches;
  ForEachMarkedLine(AText, AMarker, [&](std::string_view ALine) {
    for (TMatch& match : APattern.Matches(ALine)) matches.push_back(std::move(match));
    return true;
  });
  return matches;
}

std::string CleanImageURL(const std::string& ABaseURL, const std::string& ASource) {
  // Built once and shared by every call. It removes a pair such as "&w=120&h=90" from the text
  // UnescapeAmp returns, before the result is resolved against ABaseURL.
  static const TPattern sizeParameters(R"re(&w=\d+&h=\d+)re", TPatternOptions::CaselessMultiLine);
  return ResolveURL(ABaseURL, sizeParameters.ReplaceAll(UnescapeAmp(ASource)));
}

}  // namespace mirebay
