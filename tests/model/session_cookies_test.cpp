/*
 * Checks filterSessionCookies, which splits a cookie string on semicolons and keeps, in order, the
 * pairs named PHPSESSID, authchallenge or snsip.
 */
#include "model/session_cookies.h"

#include <gtest/gtest.h>

using namespace mirebay;

// Names match without regard to case, and surrounding blanks and control bytes are dropped. A pair
// without "=" is dropped, an empty value is kept, and only the first "=" splits. Where one name
// appears in several spellings, only the exact-case spelling is kept, or else the first.
TEST(FilterSessionCookies, Table) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"", {}},
      {"a=1; authchallenge=x; b=2; PHPSESSID=y; snsip=z; c=3",
       {"authchallenge=x", "PHPSESSID=y", "snsip=z"}},
      {"  \tPHPSESSID=y \x01", {"PHPSESSID=y"}},
      {"phpsessid=low", {"phpsessid=low"}},
      {"PHPSESSID; snsip2=a; xsnsip=b; snsip", {}},
      {"snsip=1;snsip=2", {"snsip=1", "snsip=2"}},
      {";;PHPSESSID=;", {"PHPSESSID="}},
      {"AuthChallenge=v=w", {"AuthChallenge=v=w"}},
      // Spellings of one name: the exact one is kept, else the first; never two.
      {"PHPSESSId=planted; PHPSESSID=real", {"PHPSESSID=real"}},
      {"PHPSESSID=real; phpsessid=other; PHPSESSID=again", {"PHPSESSID=real", "PHPSESSID=again"}},
      {"phpsessid=a; snsip=s; PhpSessId=b; phpsessid=c", {"phpsessid=a", "snsip=s", "phpsessid=c"}},
  };
  for (const auto& [cookieString, expected] : cases)
    EXPECT_EQ(filterSessionCookies(cookieString), expected) << cookieString;
}
