#include "Pattern.h"

namespace mirebay {
struct TPattern::TCompiled {};
const std::string& TMatch::Group(int AIndex) const {
  if (AIndex < 0 || AIndex >= GroupCount()) throw TPatternError("group index out of range");
  return FGroups[AIndex];
}
TPattern::TPattern(std::string APattern, TPatternOptions AOptions, std::string ARequiredText)
    : FSource(std::move(APattern)), FOptions(AOptions), FRequiredText(std::move(ARequiredText)) {}
TPattern::~TPattern() = default;
TMatch TPattern::Match(std::string_view) const { throw TPatternError("not implemented"); }
std::vector<TMatch> TPattern::Matches(std::string_view) const { throw TPatternError("not implemented"); }
std::string TPattern::ReplaceAll(std::string_view) const { throw TPatternError("not implemented"); }
}  // namespace mirebay
