/*
 * Tests check which base URL forms CheckSnsBaseURL accepts, how LoadSettings takes URLs from the
 * environment and checks them, and how URLHost picks the host out of a URL.
 */
#include "Settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "TestText.h"

using namespace mirebay;
using namespace mirebay::test;

TEST(Settings, BaseURLForms) {
  // Case in the scheme and host is accepted, but any space, query, user info or missing part is
  // refused.
  const std::pair<const char*, bool> cases[] = {
      {"https://sns.example.org/sns/", true},
      {"http://127.0.0.1:8080/sns/", true},
      {"HTTPS://SNS.example.org/Sns/", true},
      {"https://sns.example.org/sns", false},        // no trailing slash
      {"https://sns.example.org/", false},           // no segment
      {"https://sns.example.org/a/b/", false},       // two segments
      {"ftp://sns.example.org/sns/", false},         // not http or https
      {"https://sns.example.org/sns/?m=pc", false},  // a query
      {"https:///sns/", false},                      // no host
      {"https://user@sns.example.org/sns/", false},  // user info
      {" https://sns.example.org/sns/", false},
      {"", false},
  };
  for (const auto& [url, valid] : cases) {
    if (valid) {
      EXPECT_NO_THROW(CheckSnsBaseURL(url)) << url;
    } else {
      // Every refusal names the form it expects.
      EXPECT_TRUE(Contains(ErrorOf([&] { CheckSnsBaseURL(url); }), "scheme://host[:port]/segment/"))
          << url;
    }
  }
}

TEST(Settings, EnvironmentOverridesTheDefaultsAndIsChecked) {
  // Changes the process environment; the unsetenv calls at the end put the defaults back for later
  // tests.
  setenv("MIREBAY_SNS_BASE_URL", "http://127.0.0.1:9/x/", 1);
  setenv("MIREBAY_PORTAL_URL", "http://127.0.0.1:9/portal/", 1);
  const TSettings settings = LoadSettings();
  EXPECT_EQ(settings.SnsBaseURL, "http://127.0.0.1:9/x/");
  EXPECT_EQ(settings.PortalURL, "http://127.0.0.1:9/portal/");

  setenv("MIREBAY_SNS_BASE_URL", "http://127.0.0.1:9", 1);
  // The message quotes the refused value.
  EXPECT_TRUE(Contains(ErrorOf([] { LoadSettings(); }), "\"http://127.0.0.1:9\""));

  unsetenv("MIREBAY_SNS_BASE_URL");
  unsetenv("MIREBAY_PORTAL_URL");
  // With both variables unset, the default must pass the same check.
  EXPECT_NO_THROW(CheckSnsBaseURL(LoadSettings().SnsBaseURL));
}

TEST(Settings, HostOfAURL) {
  EXPECT_EQ(URLHost("https://sns.example.org/sns/"), "sns.example.org");
  EXPECT_EQ(URLHost("http://127.0.0.1:8080/sns/?a=b"), "127.0.0.1");
  // User info and port are both left out.
  EXPECT_EQ(URLHost("https://u:p@host.example:1/x"), "host.example");
}
