// The wait before an automatic resume.
#include "run/retry_policy.h"

#include <gtest/gtest.h>

namespace mirebay {
namespace {

using namespace std::chrono_literals;

// The site's wait wins when longer, up to an hour; beyond it there is no automatic resume.
TEST(RetryPolicy, TheSitesWaitWinsWhenLongerUpToTheCeiling) {
  struct Case {
    std::optional<std::chrono::seconds> asked;
    std::optional<std::chrono::milliseconds> wait;
    bool askedBySite;
  };
  const Case cases[] = {
      {std::nullopt, 30s, false}, {0s, 30s, false},     {30s, 30s, false},
      {31s, 31s, true},           {3600s, 3600s, true}, {3601s, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked ? c.asked->count() : -1);
    const std::optional<ResumeWait> wait = resumeWait(30s, c.asked);
    ASSERT_EQ(wait.has_value(), c.wait.has_value());
    if (!wait) continue;
    EXPECT_EQ(wait->wait, *c.wait);
    EXPECT_EQ(wait->askedBySite, c.askedBySite);
  }
}

}  // namespace
}  // namespace mirebay
