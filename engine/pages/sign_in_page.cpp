#include "pages/sign_in_page.h"

#include "pages/markup_tags.h"
#include "text/ascii.h"

namespace mirebay {

bool holdsSignInForm(std::string_view text) {
  bool inForm = false;
  bool formPosts = false;
  bool signIn = false;
  forEachTag(text, [&](const MarkupTag& tag) {
    if (tag.is("form")) {
      // A form inside a form is no form of its own: the first one holds what follows.
      if (tag.end) {
        inForm = false;
      } else if (!inForm) {
        inForm = true;
        formPosts = equalsAsciiCaseless(tag.attribute("method").value_or(""), "post");
      }
    } else if (tag.is("input") && !tag.end && inForm && formPosts) {
      signIn = equalsAsciiCaseless(tag.attribute("type").value_or(""), "password");
    }
    return !signIn;
  });
  return signIn;
}

}  // namespace mirebay
