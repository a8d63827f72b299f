/*
 * Drives the HTTP client against a local fake server that records each request's target, host,
 * Cookie header and arrival time. The tests cover which cookies go to which host, how response
 * cookies join or replace the given ones, how cookie strings are checked, the redirect limit,
 * bodies of any status, gzip, streaming in pieces, and failure messages. A client is built from a
 * cookie host and a list of name=value strings and used through Get, either whole or with a sink
 * called per piece. Failures come out as TExportError, read through ErrorOf, while an exception
 * thrown by a sink passes through untouched, and the client stays usable after either.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ExportError.h"
#include "FakeSns.h"
#include "HttpClient.h"

namespace mirebay {
namespace {

using test::TFakeSns;

// The pairs of a Cookie header; curl orders them by its own rules, so compare as a map.
std::map<std::string, std::string> CookiePairs(const std::string& AHeader) {
  // Splits only on "; ", the separator curl writes. Each pair must hold '=' and no name may
  // repeat, so a doubled cookie fails the test instead of hiding in the map. An empty header gives
  // an empty map.
  std::map<std::string, std::string> pairs;
  std::size_t start = 0;
  while (start < AHeader.size()) {
    std::size_t end = AHeader.find("; ", start);
    if (end == std::string::npos) end = AHeader.size();
    std::string pair = AHeader.substr(start, end - start);
    std::size_t equals = pair.find('=');
    EXPECT_NE(equals, std::string::npos) << AHeader;
    EXPECT_EQ(pairs.count(pair.substr(0, equals)), 0u) << "sent twice: " << AHeader;
    pairs[pair.substr(0, equals)] = pair.substr(equals + 1);
    // Steps past the two-character separator; after the last pair, start passes the end and the
    // loop stops.
    start = end + 2;
  }
  return pairs;
}

// Bytes 0..255 in a scrambled order, so a lost, doubled or reordered piece shows.
std::string BinaryBody(std::size_t ASize) {
  std::string body(ASize, '\0');
  // A fixed seed makes every run produce the same bytes.
  std::uint32_t state = 12345;
  for (char& c : body) {
    state = state * 1103515245u + 12345u;
    // The top eight bits of the 32-bit state become each byte.
    c = static_cast<char>(state >> 24);
  }
  return body;
}

// Returns the message of the TExportError the action throws. Any other exception propagates, and
// no throw at all records a failure and returns "".
std::string ErrorOf(const std::function<void()>& AAction) {
  try {
    AAction();
  } catch (const TExportError& error) {
    return error.what();
  }
  ADD_FAILURE() << "no TExportError";
  return "";
}

class HttpClientTest : public ::testing::Test {
 protected:
  TFakeSns Sns;
  std::string Url(const std::string& ATarget) const { return Sns.Origin() + ATarget; }
};

TEST_F(HttpClientTest, CookiesGoWithEveryRequestToTheHostAsGiven) {
  struct TCase {
    std::vector<std::string> Cookies;
    std::map<std::string, std::string> Sent;
  };
  // The later of two same-named cookies wins, and blanks and tabs around name and value are
  // trimmed while inner ones stay. Only the first '=' splits, so "k=v=w" keeps "v=w", and an empty
  // value is allowed.
  const TCase cases[] = {
      {{"PHPSESSID=abc"}, {{"PHPSESSID", "abc"}}},
      {{"authchallenge=0f3a", "PHPSESSID=abc", "snsip=10.0.0.1"},
       {{"authchallenge", "0f3a"}, {"PHPSESSID", "abc"}, {"snsip", "10.0.0.1"}}},
      {{"PHPSESSID=old", "snsip=1", "PHPSESSID=new"}, {{"PHPSESSID", "new"}, {"snsip", "1"}}},
      {{" \tPHPSESSID = a b\t "}, {{"PHPSESSID", "a b"}}},
      {{"k=v=w", "empty="}, {{"k", "v=w"}, {"empty", ""}}},
      {{"名前=値"}, {{"名前", "値"}}},  // the fake server decodes %XX in headers
  };
  Sns.SetPage("/sns/list.php", "list");
  Sns.SetPage("/img/show.php?filename=a.jpg&x=1", "image");
  for (const TCase& testCase : cases) {
    SCOPED_TRACE(testCase.Cookies.back());
    Sns.ClearRequests();
    // A new client per case, so no cookie carries over between cases.
    THttpClient client("127.0.0.1", testCase.Cookies);
    EXPECT_EQ(client.Get(Url("/sns/list.php")), "list");
    EXPECT_EQ(client.Get(Url("/img/show.php?filename=a.jpg&x=1")), "image");
    // Cookies go even with a request that gets a 404.
    EXPECT_EQ(client.Get(Url("/")), "");  // unscripted: 404
    std::vector<TFakeSns::TRequest> requests = Sns.Requests();
    ASSERT_EQ(requests.size(), 3u);
    for (const TFakeSns::TRequest& request : requests)
      EXPECT_EQ(CookiePairs(request.Cookie), testCase.Sent) << request.Target;
  }
}

TEST_F(HttpClientTest, EmptyCookieListSendsNoCookieButKeepsResponseCookies) {
  Sns.SetPage("/sns/a", "a");
  Sns.SetHandler("/sns/login", [](const httplib::Request&, httplib::Response& AResponse) {
    AResponse.set_header("Set-Cookie", "extra=42; Path=/");
    AResponse.set_content("set", "text/html");
  });
  // No cookies given means the first two requests carry none. The cookie set by the login response
  // is kept and goes with the third.
  THttpClient client("127.0.0.1", {});
  EXPECT_EQ(client.Get(Url("/sns/a")), "a");
  client.Get(Url("/sns/login"));
  client.Get(Url("/sns/a"));
  std::vector<TFakeSns::TRequest> requests = Sns.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].Cookie, "");
  EXPECT_EQ(requests[1].Cookie, "");
  EXPECT_EQ(requests[2].Cookie, "extra=42");
}

TEST_F(HttpClientTest, CookiesNeverGoToAnotherHost) {
  // Same server under the name "localhost": curl must treat it as a different host.
  std::string other = "http://localhost:" + std::to_string(Sns.Port());
  Sns.SetRedirect("/sns/away", other + "/elsewhere");
  Sns.SetPage("/elsewhere", "other host");
  THttpClient client("127.0.0.1", {"PHPSESSID=abc"});
  EXPECT_EQ(client.Get(Url("/sns/away")), "other host");
  EXPECT_EQ(client.Get(other + "/elsewhere"), "other host");
  std::vector<TFakeSns::TRequest> requests = Sns.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].Host, "127.0.0.1:" + std::to_string(Sns.Port()));
  EXPECT_EQ(requests[0].Cookie, "PHPSESSID=abc");
  for (int i : {1, 2}) {
    EXPECT_EQ(requests[i].Target, "/elsewhere");
    EXPECT_EQ(requests[i].Host, "localhost:" + std::to_string(Sns.Port()));
    EXPECT_EQ(requests[i].Cookie, "");
  }
}

TEST_F(HttpClientTest, NameHostCoversItsSubdomainsOnly) {
  // curl resolves every *.localhost name to loopback itself.
  struct TCase {
    const char* RequestHost;
    bool Sent;
  };
  // A name host matches itself and deeper subdomains, case-insensitively, but not a name that
  // merely ends with it, its parent name, or an address.
  const TCase cases[] = {
      {"sns.localhost", true},   {"SNS.Localhost", true}, {"img.sns.localhost", true},
      {"xsns.localhost", false}, {"localhost", false},    {"127.0.0.1", false},
  };
  Sns.SetPage("/p", "p");
  THttpClient client("sns.localhost", {"PHPSESSID=abc"});
  for (const TCase& testCase : cases) {
    SCOPED_TRACE(testCase.RequestHost);
    Sns.ClearRequests();
    client.Get(std::string("http://") + testCase.RequestHost + ":" + std::to_string(Sns.Port()) +
               "/p");
    ASSERT_EQ(Sns.Requests().size(), 1u);
    EXPECT_EQ(Sns.Requests()[0].Cookie, testCase.Sent ? "PHPSESSID=abc" : "");
  }
}

TEST_F(HttpClientTest, CookieSetByResponseGoesWithLaterRequestsAndReplacesOurs) {
  Sns.SetHandler("/sns/login", [](const httplib::Request&, httplib::Response& AResponse) {
    AResponse.set_header("Set-Cookie", "extra=42; Path=/; HttpOnly");
    AResponse.set_content("set", "text/html");
  });
  // Host-only, as a session id renewal usually comes: no Domain attribute.
  Sns.SetHandler("/sns/renew", [](const httplib::Request&, httplib::Response& AResponse) {
    AResponse.set_header("Set-Cookie", "PHPSESSID=renewed; Path=/");
    AResponse.set_content("renewed", "text/html");
  });
  Sns.SetPage("/sns/next", "next");
  using TPairs = std::map<std::string, std::string>;
  for (std::string host : {"127.0.0.1", "sns.localhost"}) {
    SCOPED_TRACE(host);
    Sns.ClearRequests();
    std::string origin = "http://" + host + ":" + std::to_string(Sns.Port());
    // extra is added after the login response. The host-only PHPSESSID from /sns/renew replaces
    // the given one rather than going beside it, which CookiePairs would flag as a duplicate. The
    // renew request itself is not checked.
    THttpClient client(host, {"snsip=1", "PHPSESSID=abc"});
    for (const char* target : {"/sns/login", "/sns/next", "/sns/renew", "/sns/next", "/sns/next"})
      client.Get(origin + target);
    std::vector<TFakeSns::TRequest> requests = Sns.Requests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(CookiePairs(requests[0].Cookie), (TPairs{{"snsip", "1"}, {"PHPSESSID", "abc"}}));
    EXPECT_EQ(CookiePairs(requests[1].Cookie),
              (TPairs{{"snsip", "1"}, {"PHPSESSID", "abc"}, {"extra", "42"}}));
    for (int i : {3, 4})
      EXPECT_EQ(CookiePairs(requests[i].Cookie),
                (TPairs{{"snsip", "1"}, {"PHPSESSID", "renewed"}, {"extra", "42"}}));
  }
}

TEST_F(HttpClientTest, BadCookieStringIsRefusedWithoutItsValue) {
  struct TCase {
    std::vector<std::string> Cookies;
    std::string Expected;
  };
  // Cookies are named by position from 1. When a name exists, it is quoted with control characters
  // escaped as \xHH, and a NUL counts as a control character. The "CRET" check below catches any
  // piece of a value leaking.
  const TCase cases[] = {
      {{"a=1", "sid=se\tCRET"}, "cookie 2 (\"sid\"): the value holds a control character"},
      {{"sid=se\r\nCRET"}, "cookie 1 (\"sid\"): the value holds a control character"},
      {{"a=1", "b=2", "s\nid=CRET"}, "cookie 3 (\"s\\x0Aid\"): the name holds a control"},
      {{"a=1", std::string("sid=se\0CRET", 11)}, "cookie 2 (\"sid\"): the value holds a control"},
      {{"a=1", "=CRET"}, "cookie 2 has an empty name"},
      {{"SECRETCRET"}, "cookie 1 is not of the form name=value"},
  };
  for (const TCase& testCase : cases) {
    std::string message = ErrorOf([&] { THttpClient client("127.0.0.1", testCase.Cookies); });
    EXPECT_NE(message.find(testCase.Expected), std::string::npos) << message;
    EXPECT_EQ(message.find("CRET"), std::string::npos) << message;
  }
  // An empty cookie host is refused as well.
  EXPECT_NE(ErrorOf([] { THttpClient client("", {"a=1"}); }).find("cookie host"),
            std::string::npos);
}

TEST_F(HttpClientTest, FollowsFiveRedirectsAndFailsOnTheSixth) {
  // /rN redirects to /rN+1 for N from 1 to 6, ending at /r7.
  for (int i = 1; i <= 6; ++i)
    Sns.SetRedirect("/r" + std::to_string(i), Url("/r" + std::to_string(i + 1)), 302);
  Sns.SetPage("/r7", "the end");
  Sns.SetRedirect("/relative", "r7", 301);
  THttpClient client("127.0.0.1", {"PHPSESSID=abc"});

  // /r2 to /r7 takes five hops, the most the client follows.
  EXPECT_EQ(client.Get(Url("/r2")), "the end");  // r2..r6: 5 redirects
  EXPECT_EQ(Sns.RequestTargets(),
            (std::vector<std::string>{"/r2", "/r3", "/r4", "/r5", "/r6", "/r7"}));
  // The relative Location "r7" is resolved against /relative, giving /r7.
  EXPECT_EQ(client.Get(Url("/relative")), "the end");

  Sns.ClearRequests();
  // From /r1, reaching /r7 would need six hops. The client stops after asking for /r6 and throws.
  std::string message = ErrorOf([&] { client.Get(Url("/r1")); });
  EXPECT_EQ(message.rfind("GET " + Url("/r1") + " failed: ", 0), 0u) << message;
  EXPECT_NE(message.find("redirect"), std::string::npos) << message;
  EXPECT_EQ(Sns.RequestTargets().size(), 6u);  // r1..r6; r7 never asked for
}

TEST_F(HttpClientTest, BodyOfAnyStatusAndGzipUnpacked) {
  std::string japanese = "<p>日記の一覧\r\n</p>";
  // Error statuses return their body as text, including a 404 reached through a redirect.
  Sns.SetPage("/missing", "<h1>Not Found</h1>", 404);
  Sns.SetPage("/broken", "server error page", 500);
  Sns.SetRedirect("/moved", Url("/missing"));
  Sns.SetGzipPage("/packed", japanese + std::string(100000, 'x'));
  THttpClient client("127.0.0.1", {});
  EXPECT_EQ(client.Get(Url("/missing")), "<h1>Not Found</h1>");
  EXPECT_EQ(client.Get(Url("/broken")), "server error page");
  EXPECT_EQ(client.Get(Url("/moved")), "<h1>Not Found</h1>");
  // Both the whole-body Get and the streaming Get below yield the unpacked text.
  EXPECT_EQ(client.Get(Url("/packed")), japanese + std::string(100000, 'x'));
  std::string streamed;
  client.Get(Url("/packed"), [&](std::string_view APiece) { streamed.append(APiece); });
  EXPECT_EQ(streamed, japanese + std::string(100000, 'x'));
}

TEST_F(HttpClientTest, FailuresNameTheUrlAndCauseButNoCookieValue) {
  const std::string secret = "Zq7vX9secretW2";
  std::string closedOrigin;
  {
    // The server is destroyed at the closing brace, so its origin names a port nobody listens on.
    TFakeSns closed;
    closedOrigin = closed.Origin();
  }
  // Redirects to non-HTTP schemes are refused, as is a direct ftp URL.
  Sns.SetRedirect("/to-file", "file:///etc/passwd");
  Sns.SetRedirect("/to-ftp", "ftp://127.0.0.1:" + std::to_string(Sns.Port()) + "/x");
  Sns.SetDropped("/dropped", "partial body", 100000);
  struct TCase {
    std::string URL;
    std::string Cause;  // a piece of curl's own text
  };
  const TCase cases[] = {
      {Url("/to-file"), "\"file\" not supported"},
      {Url("/to-ftp"), "\"ftp\" not supported"},
      {"ftp://127.0.0.1:" + std::to_string(Sns.Port()) + "/x", "\"ftp\" not supported"},
      {Url("/dropped"), "closed"},
      {closedOrigin + "/sns/", "onnect"},
  };
  THttpClient client("127.0.0.1", {"PHPSESSID=" + secret});
  for (const TCase& testCase : cases) {
    // Each case goes through both forms of Get, and both must fail the same way without the cookie
    // value.
    for (bool streaming : {false, true}) {
      std::string message = ErrorOf([&] {
        if (streaming)
          client.Get(testCase.URL, [](std::string_view) {});
        else
          client.Get(testCase.URL);
      });
      EXPECT_EQ(message.rfind("GET " + testCase.URL + " failed: ", 0), 0u) << message;
      EXPECT_NE(message.find(testCase.Cause), std::string::npos) << message;
      EXPECT_EQ(message.find(secret), std::string::npos) << message;
    }
  }
  Sns.SetPage("/after", "still usable");
  // After every failure above, the same client still fetches.
  EXPECT_EQ(client.Get(Url("/after")), "still usable");
}

TEST_F(HttpClientTest, StreamingDeliversTheBodyInPieces) {
  // 4 MiB of bytes. The checks use == rather than EXPECT_EQ so a mismatch prints sizes instead of
  // the bytes.
  const std::string body = BinaryBody(4 * 1024 * 1024);
  Sns.SetPage("/big.jpg", body, 200, "image/jpeg");
  THttpClient client("127.0.0.1", {"PHPSESSID=abc"});
  std::string joined;
  int pieces = 0;
  client.Get(Url("/big.jpg"), [&](std::string_view APiece) {
    EXPECT_FALSE(APiece.empty());
    joined.append(APiece);
    ++pieces;
  });
  // More than one call shows the sink is fed as data arrives, with no empty pieces.
  EXPECT_GT(pieces, 1);
  EXPECT_TRUE(joined == body) << "streamed " << joined.size() << " of " << body.size();
  EXPECT_TRUE(client.Get(Url("/big.jpg")) == body);
}

TEST_F(HttpClientTest, SinkExceptionComesOutUnchanged) {
  // A type unrelated to std::exception, to show the client neither wraps nor converts what the
  // sink throws.
  struct TDiskFull {
    int Code;
  };
  Sns.SetPage("/big.jpg", BinaryBody(2 * 1024 * 1024), 200, "image/jpeg");
  Sns.SetPage("/small", "small");
  THttpClient client("127.0.0.1", {});
  int calls = 0;
  try {
    client.Get(Url("/big.jpg"), [&](std::string_view) {
      ++calls;
      throw TDiskFull{28};
    });
    ADD_FAILURE() << "no exception";
  } catch (const TDiskFull& error) {
    EXPECT_EQ(error.Code, 28);
  }
  // The transfer stopped at the first throw.
  EXPECT_EQ(calls, 1);  // the transfer stopped at the first throw

  auto original = std::make_exception_ptr(TExportError("cannot write a.jpg"));
  try {
    client.Get(Url("/small"), [&](std::string_view) { std::rethrow_exception(original); });
    ADD_FAILURE() << "no exception";
  } catch (const TExportError& error) {
    EXPECT_EQ(std::string(error.what()), "cannot write a.jpg");
    // The same exception object arrives, not a copy or a rewrap.
    EXPECT_EQ(std::current_exception(), original);  // the very same object
  }
  // The client stays usable after a sink throws.
  EXPECT_EQ(client.Get(Url("/small")), "small");
}

}  // namespace
}  // namespace mirebay
