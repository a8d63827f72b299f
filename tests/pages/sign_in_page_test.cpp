#include "pages/sign_in_page.h"

#include <gtest/gtest.h>

#include <string>

using namespace mirebay;

// The sign-in page is known by its structure: a form that posts a password input. The same
// markup as text (in a text field, a script, a comment) or a password input outside a posting
// form (in a member's diary or comment) is none.
TEST(HoldsSignInForm, AFormThatPostsAPassword) {
  const std::pair<std::string, bool> cases[] = {
      {"<form method=\"post\" action=\"/portal/login\"><input type=\"text\" name=\"id\">"
       "<input type=\"password\" name=\"p\"></form>",
       true},
      {"<FORM METHOD=POST><p><INPUT name=p\nTYPE = 'PASSWORD'></p></FORM>", true},
      {"<form method='Post'><form><input class=\"x\" type=password>", true},  // left open
      {"<form action=\"/search\"><input type=\"password\"></form>", false},   // it does not post
      {"<input type=\"password\" name=\"p\">", false},  // in a diary body: no form
      {"<form method=\"post\"></form><input type=\"password\">", false},
      {"<form method=\"post\"><input type=\"text\" name=\"password\"></form>", false},
      {"<form method=\"post\"><input type=\"passwordless\"></form>", false},
      {"<textarea name=\"body\"><form method=\"post\"><input type=\"password\"></form>"
       "</TEXTAREA>",
       false},
      {"<textarea><form method=\"post\"><input type=\"password\">", false},  // never closed
      {"<!-- <form method=\"post\"><input type=\"password\"></form> -->", false},
      {"<script>s = '<form method=\"post\"><input type=\"password\">';</script>", false},
      {"<title><form method=post><input type=password></title>", false},
      {"<form method=\"post\" title=\"a > b\"><input title='<input' type=\"password\">", true},
      {"form input[type=password] { width: 240px; }", false},
      {"&lt;form method=\"post\"&gt;&lt;input type=\"password\"&gt;", false},
      {"", false},
  };
  for (const auto& [text, signIn] : cases) EXPECT_EQ(holdsSignInForm(text), signIn) << text;
}

// A tag left open holds the rest of the page; found by fuzzing, once an engine limit.
TEST(HoldsSignInForm, TenMegabytesOfAnOpenTag) {
  const std::string open =
      "<form method=\"post\"><input type=\"password\"" + std::string(10 << 20, ' ');
  EXPECT_FALSE(holdsSignInForm(open));
  EXPECT_FALSE(holdsSignInForm("<input" + std::string(10 << 20, 'x')));
  std::string many;
  while (many.size() < (10 << 20)) many += "<input type=";
  EXPECT_FALSE(holdsSignInForm(many));
  EXPECT_TRUE(holdsSignInForm(std::string(10 << 20, '<') +
                              "<form method=post><input type=password></form>"));
}
