#include "pages/sign_in_page.h"

#include <gtest/gtest.h>

using namespace mirebay;

TEST(HoldsSignInForm, APasswordInputMakesASignInPage) {
  const std::pair<const char*, bool> cases[] = {
      {"<form><input type=\"password\" name=\"p\"></form>", true},
      {"<INPUT name=p\nTYPE = 'PASSWORD'>", true},
      {"<input class=\"x\" type=password>", true},
      {"<input type=\"text\" name=\"password\">", false},      // a field named so is not one
      {"form input[type=password] { width: 240px; }", false},  // a style rule
      {"&lt;input type=\"password\"&gt; in a diary", false},   // text about markup
      {"<input type=\"passwordless\">", false},
      {"", false},
  };
  for (const auto& [text, signIn] : cases) EXPECT_EQ(holdsSignInForm(text), signIn) << text;
}
