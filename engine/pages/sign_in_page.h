#pragma once

#include <string>

namespace mirebay {

// Whether a page holds a sign-in form (a password input): what the site answers in place of a
// page of the SNS when the session is not signed in.
bool holdsSignInForm(const std::string& text);

}  // namespace mirebay
