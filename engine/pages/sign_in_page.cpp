#include "pages/sign_in_page.h"

#include "text/pattern.h"

namespace mirebay {

bool holdsSignInForm(const std::string& text) {
  static const Pattern passwordInput(R"re(<input\b[^>]*\btype\s*=\s*["']?password\b)re",
                                     PatternOptions::CaselessMultiLinePrecompiled, "<input");
  return passwordInput.match(text).success();
}

}  // namespace mirebay
