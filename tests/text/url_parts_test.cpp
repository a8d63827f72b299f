/*
 * Checks the URL helpers on tables of inputs. splitUrl cuts a URL into parts without decoding or
 * checking anything; isWebUrl tells http and https URLs apart from others; urlHost gives only the
 * host; urlWithoutFragment and urlWithoutQuery drop trailing parts; and queryHasField looks for a
 * field in the query exactly as written. Port, query and fragment are optional, so an absent part
 * and an empty one are told apart.
 */
#include "text/url_parts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace mirebay {
namespace {

using Part = std::optional<std::string_view>;

// Parts given as const char* are compared as strings and read as empty when missing. Part is an
// optional, so a port, query or fragment can be absent (std::nullopt) or present but empty ("").
struct SplitCase {
  const char* url;
  const char* scheme;
  const char* userInfo;
  const char* host;
  Part port;
  const char* path;
  Part query;
  Part fragment;
  const char* origin;
};

TEST(SplitUrl, Table) {
  const SplitCase cases[] = {
      {"https://sns.example.org/sns/?m=pc&a=page_h_home", "https", "", "sns.example.org",
       std::nullopt, "/sns/", "m=pc&a=page_h_home", std::nullopt, "https://sns.example.org"},
      {"HTTP://127.0.0.1:8080/sns/img.php?filename=写真.jpg#top", "HTTP", "", "127.0.0.1", "8080",
       "/sns/img.php", "filename=写真.jpg", "top", "HTTP://127.0.0.1:8080"},
      // User info up to the last "@"; a ":" in it is no port.
      {"https://u:p@w@host.example:1/x", "https", "u:p@w", "host.example", "1", "/x", std::nullopt,
       std::nullopt, "https://u:p@w@host.example:1"},
      // A ":" with nothing after it is an empty port, not none.
      {"http://h:/", "http", "", "h", "", "/", std::nullopt, std::nullopt, "http://h:"},
      // An IPv6 literal: its colons are not the port's.
      {"http://[::1]/a", "http", "", "[::1]", std::nullopt, "/a", std::nullopt, std::nullopt,
       "http://[::1]"},
      {"http://[::1]:80/a", "http", "", "[::1]", "80", "/a", std::nullopt, std::nullopt,
       "http://[::1]:80"},
      // No path: the authority ends at "?" or "#"; an empty query and fragment are there.
      {"https://h?", "https", "", "h", std::nullopt, "", "", std::nullopt, "https://h"},
      {"https://h#f?x", "https", "", "h", std::nullopt, "", std::nullopt, "f?x", "https://h"},
      {"https://h", "https", "", "h", std::nullopt, "", std::nullopt, std::nullopt, "https://h"},
      {"https:///sns/", "https", "", "", std::nullopt, "/sns/", std::nullopt, std::nullopt,
       "https://"},
      // Nothing is decoded or checked.
      {"https://a b/%41 ?q=%zz", "https", "", "a b", std::nullopt, "/%41 ", "q=%zz", std::nullopt,
       "https://a b"},
      // "://" in the query, or after characters no scheme holds, makes no scheme.
      {"/sns/?back=http://x/", "", "", "", std::nullopt, "/sns/", "back=http://x/", std::nullopt,
       ""},
      {"a b://h/", "", "", "a b", "", "//h/", std::nullopt, std::nullopt, "a b:"},
      // Without a scheme the text is read from the authority on.
      {"sns.example.org:80/sns/", "", "", "sns.example.org", "80", "/sns/", std::nullopt,
       std::nullopt, "sns.example.org:80"},
      {"", "", "", "", std::nullopt, "", std::nullopt, std::nullopt, ""},
  };
  // Each part is compared on its own, with the URL in the message, so a failure shows which part
  // of which URL differs.
  for (const SplitCase& c : cases) {
    const UrlParts parts = splitUrl(c.url);
    EXPECT_EQ(parts.scheme, c.scheme) << c.url;
    EXPECT_EQ(parts.userInfo, c.userInfo) << c.url;
    EXPECT_EQ(parts.host, c.host) << c.url;
    EXPECT_EQ(parts.port, c.port) << c.url;
    EXPECT_EQ(parts.path, c.path) << c.url;
    EXPECT_EQ(parts.query, c.query) << c.url;
    EXPECT_EQ(parts.fragment, c.fragment) << c.url;
    EXPECT_EQ(parts.origin, c.origin) << c.url;
  }
}

TEST(IsWebUrl, HttpAndHttpsInAnyCase) {
  const std::pair<const char*, bool> cases[] = {
      {"http://h/", true},      {"HTTPS://h", true},   {"https:h", false},    {"ftp://h/", false},
      {"/x?u=http://h", false}, {" http://h/", false}, {"httpx://h/", false}, {"", false},
  };
  for (const auto& [url, web] : cases) EXPECT_EQ(isWebUrl(url), web) << url;
}

// The host comes back without the user info before "@" or the port after ":".
TEST(UrlHost, WithoutUserInfoAndPort) {
  EXPECT_EQ(urlHost("https://sns.example.org/sns/"), "sns.example.org");
  EXPECT_EQ(urlHost("http://127.0.0.1:8080/sns/?a=b"), "127.0.0.1");
  EXPECT_EQ(urlHost("https://u:p@host.example:1/x"), "host.example");
}

TEST(UrlWithout, TheFragmentOrTheQueryAndFragment) {
  struct Case {
    const char* url;
    const char* withoutFragment;
    const char* withoutQuery;
  };
  const Case cases[] = {
      {"https://h/sns/?m=pc&a=x#top", "https://h/sns/?m=pc&a=x", "https://h/sns/"},
      {"https://h/sns/#a?b", "https://h/sns/", "https://h/sns/"},
      {"https://h?#", "https://h?", "https://h"},
      {"https://h/写真", "https://h/写真", "https://h/写真"},
      {"./?a=b#c", "./?a=b", "./"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(urlWithoutFragment(c.url), c.withoutFragment) << c.url;
    EXPECT_EQ(urlWithoutQuery(c.url), c.withoutQuery) << c.url;
  }
}

// The field must appear as a whole "&"-separated field of the query, with the same case and no
// percent-decoding. Empty fields such as "&&" are passed over, and text in the path or the
// fragment never counts.
TEST(QueryHasField, OneOfTheFieldsAsWritten) {
  const std::pair<const char*, bool> cases[] = {
      {"./?m=pc&a=page_fh_album_list", true},
      {"https://h/sns/?a=page_fh_album_list&m=pc#top", true},
      {"?&&a=page_fh_album_list&", true},
      {"./?m=pc&a=page_fh_album_list_x", false},
      {"./?m=pc&xa=page_fh_album_list", false},
      {"./?m=pc&A=page_fh_album_list", false},
      {"./?m=pc&a=page_fh_album%5Flist", false},
      // Outside the query: the path, the fragment.
      {"./a=page_fh_album_list", false},
      {"./?m=pc#a=page_fh_album_list", false},
      {"#x?a=page_fh_album_list", false},
  };
  for (const auto& [url, holds] : cases)
    EXPECT_EQ(queryHasField(url, "a=page_fh_album_list"), holds) << url;
}

}  // namespace
}  // namespace mirebay
