/*
 * Tests how settings are loaded and checked: loadSettings takes each field from its MIREBAY_
 * environment variable, else from the stored settings passed in, else from a built-in default, and
 * refuses a bad value with a message naming the variable and quoting the value. Base URL rules are
 * tested twice: through checkSnsBaseUrl's message and through baseUrlProblem's classification. The
 * tests change the process environment, and each one leaves the variables it set unset at its end
 * so the next test starts from defaults. The limits test also shows that runSettingsFor carries
 * the loaded limits into a run.
 */
#include "io/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "run/run_settings.h"
#include "test_text.h"
#include "text/pattern.h"

using namespace mirebay;
using namespace mirebay::test;

// A valid URL has an http or https scheme in any letter case, a host with an optional port, no
// user info, and exactly one path segment ending in a slash; a query or a leading space is
// refused.
TEST(Settings, BaseURLForms) {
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
      EXPECT_NO_THROW(checkSnsBaseUrl(url)) << url;
    } else {
      // Refusals are judged by their message text, which must quote the expected shape so the user
      // can see how to fix the value.
      EXPECT_TRUE(contains(errorOf([&] { checkSnsBaseUrl(url); }), "scheme://host[:port]/segment/"))
          << url;
    }
  }
}

TEST(Settings, EnvironmentOverridesTheDefaultsAndIsChecked) {
  setenv("MIREBAY_SNS_BASE_URL", "http://127.0.0.1:9/x/", 1);
  setenv("MIREBAY_PORTAL_URL", "http://127.0.0.1:9/portal/", 1);
  // Both variables hold well-formed values here, so they are taken as they are.
  const Settings settings = loadSettings();
  EXPECT_EQ(settings.snsBaseUrl, "http://127.0.0.1:9/x/");
  EXPECT_EQ(settings.portalUrl, "http://127.0.0.1:9/portal/");

  // The value lacks a path segment, so loading itself fails, and the message names both the
  // variable and the quoted value.
  setenv("MIREBAY_SNS_BASE_URL", "http://127.0.0.1:9", 1);
  const std::string malformed = errorOf([] { loadSettings(); });
  EXPECT_TRUE(contains(malformed, "MIREBAY_SNS_BASE_URL")) << malformed;
  EXPECT_TRUE(contains(malformed, "\"http://127.0.0.1:9\"")) << malformed;

  // Set but empty is a mistake, not the default; for the optional ones it means unset.
  for (const char* name : {"MIREBAY_SNS_BASE_URL", "MIREBAY_PORTAL_URL"}) {
    // The base URL is reset to a valid value on each pass so the empty variable is the only fault;
    // when name is the base URL itself, the next line overwrites it with empty.
    setenv("MIREBAY_SNS_BASE_URL", "http://127.0.0.1:9/x/", 1);
    setenv(name, "", 1);
    EXPECT_TRUE(contains(errorOf([] { loadSettings(); }), std::string(name) + " is set but empty"));
  }
  setenv("MIREBAY_SNS_BASE_URL", "http://127.0.0.1:9/x/", 1);
  setenv("MIREBAY_PORTAL_URL", "http://127.0.0.1:9/portal/", 1);
  // The output folder and user agent are optional, so an empty value reads as unset and loading
  // succeeds with empty fields.
  setenv("MIREBAY_OUTPUT_DIR", "", 1);
  setenv("MIREBAY_USER_AGENT", "", 1);
  EXPECT_TRUE(loadSettings().outputDir.empty());
  EXPECT_TRUE(loadSettings().userAgent.empty());
  unsetenv("MIREBAY_OUTPUT_DIR");
  unsetenv("MIREBAY_USER_AGENT");

  // Set nowhere: no site (there is no built-in one), which a run refuses saying where to set it.
  unsetenv("MIREBAY_SNS_BASE_URL");
  unsetenv("MIREBAY_PORTAL_URL");
  // With no base URL anywhere, loading still succeeds with an empty one; the refusal comes from
  // checkSiteIsSet, whose message points both to the window's settings item and to the variable.
  const Settings none = loadSettings();
  EXPECT_EQ(none.snsBaseUrl, "");
  const std::string unset = errorOf([&] { checkSiteIsSet(none); });
  EXPECT_TRUE(contains(unset, "設定…")) << unset;
  EXPECT_TRUE(contains(unset, "MIREBAY_SNS_BASE_URL")) << unset;
  // A stored base URL alone satisfies the check, with no variable set.
  EXPECT_NO_THROW(checkSiteIsSet(loadSettings({.snsBaseUrl = "https://stored.example/s/"})));
}

// A portal not set is the top page of the base URL's site.
TEST(Settings, ThePortalFollowsTheBase) {
  // Both variables are cleared so the stored base URL decides the portal.
  unsetenv("MIREBAY_SNS_BASE_URL");
  unsetenv("MIREBAY_PORTAL_URL");
  EXPECT_EQ(loadSettings({.snsBaseUrl = "https://sns.example.org:8443/sns/"}).portalUrl,
            "https://sns.example.org:8443/");
  EXPECT_EQ(defaultPortalUrl("http://127.0.0.1:9/x/"), "http://127.0.0.1:9/");
}

// Each fault maps to one kind: nothing after the host is a Host fault rather than Slash, an empty
// or seven-digit port is a Port fault, and a query is a Segment fault whether or not a slash comes
// before it.
TEST(Settings, WhatIsWrongWithABaseURL) {
  const std::pair<const char*, BaseUrlProblem> cases[] = {
      {"https://sns.example.org/sns/", BaseUrlProblem::None},
      {"", BaseUrlProblem::Empty},
      {"sns.example.org/sns/", BaseUrlProblem::Scheme},
      {"https:///sns/", BaseUrlProblem::Host},
      {"https://sns example.org/sns/", BaseUrlProblem::Host},
      {"https://sns.example.org", BaseUrlProblem::Host},
      {"https://sns.example.org:/sns/", BaseUrlProblem::Port},
      {"https://sns.example.org:1234567/sns/", BaseUrlProblem::Port},
      {"https://sns.example.org/sns", BaseUrlProblem::Slash},
      {"https://sns.example.org/", BaseUrlProblem::Segment},
      {"https://sns.example.org/a/b/", BaseUrlProblem::Segment},
      {"https://sns.example.org/sns/?m=pc", BaseUrlProblem::Segment},
      {"https://sns.example.org/sns?m=pc", BaseUrlProblem::Segment},
  };
  for (const auto& [url, problem] : cases) EXPECT_EQ(baseUrlProblem(url), problem) << url;
  // A path of 3000 bytes exceeds the 2048-byte limit and is reported as TooLong rather than as a
  // shape fault.
  EXPECT_EQ(baseUrlProblem("https://s/" + std::string(3000, 'a') + "/"), BaseUrlProblem::TooLong);
}

// Precedence is decided field by field: with only the base URL and output folder in the
// environment, the portal still comes from the store.
TEST(Settings, EnvironmentWinsOverStoredWhichWinsOverBuiltIn) {
  const StoredSettings stored{"https://stored.example/s/", "https://stored.example/portal/",
                              "/stored/folder"};
  unsetenv("MIREBAY_SNS_BASE_URL");
  unsetenv("MIREBAY_PORTAL_URL");
  unsetenv("MIREBAY_OUTPUT_DIR");
  const Settings fromStore = loadSettings(stored);
  EXPECT_EQ(fromStore.snsBaseUrl, stored.snsBaseUrl);
  EXPECT_EQ(fromStore.portalUrl, stored.portalUrl);
  EXPECT_EQ(fromStore.outputDir, stored.outputDir);

  setenv("MIREBAY_SNS_BASE_URL", "http://127.0.0.1:9/x/", 1);
  setenv("MIREBAY_OUTPUT_DIR", "/from/environment", 1);
  const Settings fromEnvironment = loadSettings(stored);
  EXPECT_EQ(fromEnvironment.snsBaseUrl, "http://127.0.0.1:9/x/");
  EXPECT_EQ(fromEnvironment.portalUrl, stored.portalUrl);
  EXPECT_EQ(fromEnvironment.outputDir, "/from/environment");
  unsetenv("MIREBAY_SNS_BASE_URL");
  unsetenv("MIREBAY_OUTPUT_DIR");

  // autoResume defaults to true, a stored false overrides that, and MIREBAY_AUTO_RESUME=1
  // overrides the stored false; only 0 or 1 is accepted, so "yes" is refused.
  EXPECT_TRUE(loadSettings().autoResume);
  EXPECT_FALSE(loadSettings({.autoResume = false}).autoResume);
  setenv("MIREBAY_AUTO_RESUME", "1", 1);
  EXPECT_TRUE(loadSettings({.autoResume = false}).autoResume);
  setenv("MIREBAY_AUTO_RESUME", "yes", 1);
  EXPECT_TRUE(
      contains(errorOf([] { loadSettings(); }), "MIREBAY_AUTO_RESUME \"yes\" is not 0 or 1"));
  unsetenv("MIREBAY_AUTO_RESUME");
}

// Checked in one pass: a value of any length is refused with its message, never a crash.
TEST(Settings, OverLongBaseURLIsRefused) {
  // The three values are 30025, 26000 and 2052 bytes long; each message must state the exact size
  // and stay under 300 bytes, so it cannot hold the whole value.
  for (const std::string& url :
       {"https://sns.example.org/" + std::string(30000, 'a') + "/", std::string(26000, '/'),
        "https://" + std::string(2041, 'h') + "/s/"}) {
    const std::string message = errorOf([&] { checkSnsBaseUrl(url); });
    EXPECT_TRUE(contains(
        message, "is " + std::to_string(url.size()) + " bytes long, more than the 2048 accepted"))
        << message;
    EXPECT_LT(message.size(), 300u);
  }
  // 8 + 2037 + 3 = 2048 bytes, exactly the limit, is accepted, so the bound is inclusive.
  EXPECT_NO_THROW(checkSnsBaseUrl("https://" + std::string(2037, 'h') + "/s/"));  // 2048 bytes
}

TEST(Settings, LimitsFromTheEnvironment) {
  // Byte limits are held in bytes, so a MiB count is shifted left by 20: the 64 MiB page default
  // is 67108864.
  const Settings defaults = loadSettings();
  EXPECT_EQ(defaults.limits.maxPageBytes, 64u << 20);
  EXPECT_EQ(defaults.limits.maxImageBytes, 2048u << 20);
  EXPECT_EQ(defaults.limits.freeSpaceReserve, 256u << 20);
  EXPECT_EQ(defaults.limits.minRate, 1024u);
  EXPECT_EQ(defaults.limits.rateWindow, std::chrono::seconds(60));
  EXPECT_EQ(defaults.limits.maxPageTime, std::chrono::seconds(300));
  EXPECT_EQ(defaults.limits.maxImageTime, std::chrono::seconds(3600));

  setenv("MIREBAY_MAX_PAGE_MIB", "8", 1);
  setenv("MIREBAY_MAX_IMAGE_MIB", "100", 1);
  // Zero is accepted for the free-space reserve and the minimum rate, unlike the page limit below.
  setenv("MIREBAY_FREE_SPACE_RESERVE_MIB", "0", 1);
  setenv("MIREBAY_MIN_RATE_KIB", "0", 1);
  setenv("MIREBAY_RATE_WINDOW_SECONDS", "5", 1);
  setenv("MIREBAY_MAX_PAGE_SECONDS", "1", 1);
  setenv("MIREBAY_MAX_IMAGE_SECONDS", "86400", 1);
  const Settings set = loadSettings();
  EXPECT_EQ(set.limits.maxPageBytes, 8u << 20);
  EXPECT_EQ(set.limits.maxImageBytes, 100u << 20);
  EXPECT_EQ(set.limits.freeSpaceReserve, 0u);
  EXPECT_EQ(set.limits.minRate, 0u);
  EXPECT_EQ(set.limits.rateWindow, std::chrono::seconds(5));
  EXPECT_EQ(set.limits.maxPageTime, std::chrono::seconds(1));
  EXPECT_EQ(set.limits.maxImageTime, std::chrono::seconds(86400));
  setenv("MIREBAY_MIN_RATE_KIB", "16", 1);
  // The rate is given in KiB/s and held in bytes per second: 16 becomes 16384.
  EXPECT_EQ(loadSettings().limits.minRate, 16u * 1024);
  // The run's limits are those loaded, unchanged, when the further arguments are empty.
  const RunSettings run = runSettingsFor(loadSettings(), {}, {});
  EXPECT_EQ(run.limits.minRate, 16u * 1024);
  EXPECT_EQ(run.limits.rateWindow, std::chrono::seconds(5));
  EXPECT_EQ(run.limits.maxPageTime, std::chrono::seconds(1));
  EXPECT_EQ(run.limits.maxImageTime, std::chrono::seconds(86400));

  // MiB values must be whole numbers: zero for the page limit, negatives, unit suffixes, leading
  // spaces and counts too large to hold are all refused with the same wording.
  const std::pair<const char*, const char*> wrong[] = {
      {"MIREBAY_MAX_PAGE_MIB", "0"},
      {"MIREBAY_MAX_PAGE_MIB", "-1"},
      {"MIREBAY_MAX_IMAGE_MIB", "2G"},
      {"MIREBAY_MAX_IMAGE_MIB", " 5"},
      {"MIREBAY_FREE_SPACE_RESERVE_MIB", "99999999999999999999"},
  };
  for (const auto& [name, value] : wrong) {
    setenv(name, value, 1);
    EXPECT_TRUE(contains(errorOf([] { loadSettings(); }),
                         std::string(name) + " \"" + value + "\" is not a whole number of MiB"))
        << name << "=" << value;
    // Each bad value is unset after its check so the next case has only one fault.
    unsetenv(name);
  }
  // Time limits must be whole seconds from 1, so a zero window, a fraction and an overflowing
  // count are refused.
  const std::pair<const char*, const char*> wrongTimes[] = {
      {"MIREBAY_RATE_WINDOW_SECONDS", "0"},
      {"MIREBAY_MAX_PAGE_SECONDS", "1.5"},
      {"MIREBAY_MAX_IMAGE_SECONDS", "99999999999999999999"},
  };
  for (const auto& [name, value] : wrongTimes) {
    setenv(name, value, 1);
    EXPECT_TRUE(
        contains(errorOf([] { loadSettings(); }),
                 std::string(name) + " \"" + value + "\" is not a whole number of seconds from 1"))
        << name << "=" << value;
    unsetenv(name);
  }
  // The minimum rate allows 0 but refuses negatives, and its message gives its own unit and lower
  // bound.
  setenv("MIREBAY_MIN_RATE_KIB", "-1", 1);
  EXPECT_TRUE(contains(errorOf([] { loadSettings(); }),
                       "MIREBAY_MIN_RATE_KIB \"-1\" is not a whole number of KiB/s from 0"));
  // All limit variables are cleared so later tests load the defaults.
  for (const char* name :
       {"MIREBAY_MAX_PAGE_MIB", "MIREBAY_MAX_IMAGE_MIB", "MIREBAY_FREE_SPACE_RESERVE_MIB",
        "MIREBAY_MIN_RATE_KIB", "MIREBAY_RATE_WINDOW_SECONDS", "MIREBAY_MAX_PAGE_SECONDS",
        "MIREBAY_MAX_IMAGE_SECONDS"})
    unsetenv(name);
}

TEST(Settings, PatternJitSwitchedOffByTheEnvironment) {
  // jitAtAll records whether JIT is available at all, so the expectations also hold where it is
  // not.
  const bool jitAtAll = Pattern("a", PatternOptions::CaselessMultiLine).usesJit();
  const std::pair<const char*, bool> cases[] = {
      {"1", false}, {"yes", false}, {"0", jitAtAll}, {"", jitAtAll}};
  for (const auto& [value, jit] : cases) {
    setenv("MIREBAY_PCRE2_NO_JIT", value, 1);
    // The variable takes effect through applyPatternJitSwitch, so it is called after every change,
    // including the final unset.
    applyPatternJitSwitch();
    EXPECT_EQ(Pattern("a", PatternOptions::CaselessMultiLine).usesJit(), jit) << value;
  }
  unsetenv("MIREBAY_PCRE2_NO_JIT");
  applyPatternJitSwitch();
  EXPECT_EQ(Pattern("a", PatternOptions::CaselessMultiLine).usesJit(), jitAtAll);
}
