#include "PageFields.h"

#include "UCommon.h"

namespace mirebay {

const TMatch& RequireField(const TMatch& AMatch, const std::string& APageURL,
                           std::string_view APageKind, std::string_view AField,
                           std::string_view AExpected) {
  if (AMatch.Success()) return AMatch;
  std::string message(APageKind);
  if (!APageURL.empty()) message.append(" ").append(APageURL);
  message.append(": field \"").append(AField).append("\" not found (expected ");
  message.append(AExpected).append(")");
  throw TExportError(message);
}

std::string CleanImageURL(const std::string& ABaseURL, const std::string& ASource) {
  static const TPattern sizeParameters(R"re(&w=\d+&h=\d+)re", TPatternOptions::CaselessMultiLine);
  return ResolveURL(ABaseURL, sizeParameters.ReplaceAll(UnescapeAmp(ASource)));
}

}  // namespace mirebay
