#pragma once

#include <string_view>

namespace mirebay {

// Whether a page holds a sign-in form: a form that posts a password input, read as markup. What
// the site answers in place of a page of the SNS when the session is not signed in. A password
// input written inside a text field or in a comment of the page is text, not a form; one outside
// a posting form (in a member's diary or comment) signs nobody in.
bool holdsSignInForm(std::string_view text);

}  // namespace mirebay
