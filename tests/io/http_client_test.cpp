/*
 * Runs HttpClient against FakeSns, a local test server that records each request's target, Host,
 * Cookie and User-Agent. A client is built from a cookie host and a list of name=value strings.
 * Those cookies go to that host and its subdomains, together with cookies set later by responses
 * that replace them by name, and never to any other host. get returns the whole body or hands it
 * piece by piece to a sink. It follows up to five redirects and unpacks gzip, and its failures
 * name the URL and curl's cause but never a cookie value.
 */
#include "io/http_client.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fake_sns.h"
#include "model/export_error.h"
#include "test_text.h"

namespace mirebay {
namespace {

using test::errorOf;
using test::FakeSns;

// The pairs of a Cookie header; curl orders them by its own rules, so compare as a map.
std::map<std::string, std::string> cookiePairs(const std::string& header) {
  // Splits on "; ", the separator between the pairs of a Cookie header, and each pair at its first
  // '=', so "a=1; b=v=w" gives {a: "1", b: "v=w"}.
  std::map<std::string, std::string> pairs;
  std::size_t start = 0;
  while (start < header.size()) {
    std::size_t end = header.find("; ", start);
    if (end == std::string::npos) end = header.size();
    std::string pair = header.substr(start, end - start);
    std::size_t equals = pair.find('=');
    EXPECT_NE(equals, std::string::npos) << header;
    // A name sent twice fails the test here, because the map would otherwise keep only the last
    // value and hide the duplicate.
    EXPECT_EQ(pairs.count(pair.substr(0, equals)), 0u) << "sent twice: " << header;
    pairs[pair.substr(0, equals)] = pair.substr(equals + 1);
    // Skips the two characters of the separator; after the last pair start passes the end and the
    // loop stops.
    start = end + 2;
  }
  return pairs;
}

// Bytes 0..255 in a scrambled order, so a lost, doubled or reordered piece shows.
std::string binaryBody(std::size_t size) {
  // A fixed seed makes the body the same for a given size, so the body given to the server and the
  // one compared are built alike.
  std::string body(size, '\0');
  std::uint32_t state = 12345;
  for (char& c : body) {
    state = state * 1103515245u + 12345u;
    // Only the top 8 bits of the state are used, because the low bits of such a generator repeat
    // with a short period.
    c = static_cast<char>(state >> 24);
  }
  return body;
}

class HttpClientTest : public ::testing::Test {
 protected:
  // Each test gets its own server, and url puts that server's origin before a target.
  FakeSns sns;
  std::string url(const std::string& target) const { return sns.origin() + target; }
};

TEST_F(HttpClientTest, CookiesGoWithEveryRequestToTheHostAsGiven) {
  struct Case {
    std::vector<std::string> cookies;
    std::map<std::string, std::string> sent;
  };
  // The cases: one cookie; several; a repeated name, whose last value wins; whitespace around name
  // and value trimmed while the inner space stays; a value cut only at the first '=' and an empty
  // value; a name and value outside ASCII.
  const Case cases[] = {
      {{"PHPSESSID=abc"}, {{"PHPSESSID", "abc"}}},
      {{"authchallenge=0f3a", "PHPSESSID=abc", "snsip=10.0.0.1"},
       {{"authchallenge", "0f3a"}, {"PHPSESSID", "abc"}, {"snsip", "10.0.0.1"}}},
      {{"PHPSESSID=old", "snsip=1", "PHPSESSID=new"}, {{"PHPSESSID", "new"}, {"snsip", "1"}}},
      {{" \tPHPSESSID = a b\t "}, {{"PHPSESSID", "a b"}}},
      {{"k=v=w", "empty="}, {{"k", "v=w"}, {"empty", ""}}},
      {{"名前=値"}, {{"名前", "値"}}},  // the fake server decodes %XX in headers
  };
  sns.setPage("/sns/list.php", "list");
  sns.setPage("/img/show.php?filename=a.jpg&x=1", "image");
  for (const Case& testCase : cases) {
    // The last cookie of each case tells the cases apart in a failure message.
    SCOPED_TRACE(testCase.cookies.back());
    sns.clearRequests();
    // A new client and a cleared request log per case, so no cookie or request carries over from
    // the previous case.
    HttpClient client("127.0.0.1", testCase.cookies);
    EXPECT_EQ(client.get(url("/sns/list.php")), "list");
    EXPECT_EQ(client.get(url("/img/show.php?filename=a.jpg&x=1")), "image");
    // The unscripted path is answered with a 404 page, returned as a body like any other; it must
    // carry the cookies too.
    EXPECT_EQ(client.get(url("/")), test::kNotFoundPage);  // unscripted: 404
    std::vector<FakeSns::Request> requests = sns.requests();
    ASSERT_EQ(requests.size(), 3u);
    for (const FakeSns::Request& request : requests)
      EXPECT_EQ(cookiePairs(request.cookie), testCase.sent) << request.target;
  }
}

TEST_F(HttpClientTest, EmptyCookieListSendsNoCookieButKeepsResponseCookies) {
  sns.setPage("/sns/a", "a");
  sns.setHandler("/sns/login", [](const httplib::Request&, httplib::Response& response) {
    response.set_header("Set-Cookie", "extra=42; Path=/");
    response.set_content("set", "text/html");
  });
  // With an empty list, no Cookie header is sent at first, but a cookie set by a response is still
  // kept.
  HttpClient client("127.0.0.1", {});
  EXPECT_EQ(client.get(url("/sns/a")), "a");
  client.get(url("/sns/login"));
  client.get(url("/sns/a"));
  std::vector<FakeSns::Request> requests = sns.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].cookie, "");
  EXPECT_EQ(requests[1].cookie, "");
  // Only the request after /sns/login carries extra=42; the login request itself went out without
  // it.
  EXPECT_EQ(requests[2].cookie, "extra=42");
}

TEST_F(HttpClientTest, CookiesNeverGoToAnotherHost) {
  // Same server under the name "localhost": curl must treat it as a different host.
  std::string other = "http://localhost:" + std::to_string(sns.port());
  // A redirect from the cookie host to the same server under another name.
  sns.setRedirect("/sns/away", other + "/elsewhere");
  sns.setPage("/elsewhere", "other host");
  HttpClient client("127.0.0.1", {"PHPSESSID=abc"});
  EXPECT_EQ(client.get(url("/sns/away")), "other host");
  EXPECT_EQ(client.get(other + "/elsewhere"), "other host");
  std::vector<FakeSns::Request> requests = sns.requests();
  // The three requests are /sns/away, the redirected /elsewhere, and the direct request for
  // /elsewhere.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].host, "127.0.0.1:" + std::to_string(sns.port()));
  EXPECT_EQ(requests[0].cookie, "PHPSESSID=abc");
  for (int i : {1, 2}) {
    EXPECT_EQ(requests[i].target, "/elsewhere");
    EXPECT_EQ(requests[i].host, "localhost:" + std::to_string(sns.port()));
    // Neither the followed redirect nor the direct request to the other name carries the cookie.
    EXPECT_EQ(requests[i].cookie, "");
  }
}

TEST_F(HttpClientTest, NameHostCoversItsSubdomainsOnly) {
  // curl resolves every *.localhost name to loopback itself.
  struct Case {
    const char* requestHost;
    bool sent;
  };
  // Matching ignores case and covers subdomains at any depth. A name that only ends in the same
  // letters (xsns), the parent name and a bare address are not covered.
  const Case cases[] = {
      {"sns.localhost", true},   {"SNS.Localhost", true}, {"img.sns.localhost", true},
      {"xsns.localhost", false}, {"localhost", false},    {"127.0.0.1", false},
  };
  sns.setPage("/p", "p");
  // The cookie host is given as a name here, so its subdomains count as the same host.
  HttpClient client("sns.localhost", {"PHPSESSID=abc"});
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.requestHost);
    sns.clearRequests();
    client.get(std::string("http://") + testCase.requestHost + ":" + std::to_string(sns.port()) +
               "/p");
    ASSERT_EQ(sns.requests().size(), 1u);
    // Each case makes exactly one request, and its Cookie header is either the given cookie or
    // empty.
    EXPECT_EQ(sns.requests()[0].cookie, testCase.sent ? "PHPSESSID=abc" : "");
  }
}

TEST_F(HttpClientTest, CookieSetByResponseGoesWithLaterRequestsAndReplacesOurs) {
  sns.setHandler("/sns/login", [](const httplib::Request&, httplib::Response& response) {
    response.set_header("Set-Cookie", "extra=42; Path=/; HttpOnly");
    response.set_content("set", "text/html");
  });
  // Host-only, as a session id renewal usually comes: no Domain attribute.
  sns.setHandler("/sns/renew", [](const httplib::Request&, httplib::Response& response) {
    response.set_header("Set-Cookie", "PHPSESSID=renewed; Path=/");
    response.set_content("renewed", "text/html");
  });
  sns.setPage("/sns/next", "next");
  using Pairs = std::map<std::string, std::string>;
  // Each case is run twice, once with an address and once with a name as the cookie host.
  for (std::string host : {"127.0.0.1", "sns.localhost"}) {
    SCOPED_TRACE(host);
    sns.clearRequests();
    std::string origin = "http://" + host + ":" + std::to_string(sns.port());
    HttpClient client(host, {"snsip=1", "PHPSESSID=abc"});
    // The order matters: login adds extra, renew replaces PHPSESSID, and the later requests show
    // both changes.
    for (const char* target : {"/sns/login", "/sns/next", "/sns/renew", "/sns/next", "/sns/next"})
      client.get(origin + target);
    std::vector<FakeSns::Request> requests = sns.requests();
    ASSERT_EQ(requests.size(), 5u);
    // The first request is sent before any Set-Cookie arrives, so only the given pairs go with it.
    EXPECT_EQ(cookiePairs(requests[0].cookie), (Pairs{{"snsip", "1"}, {"PHPSESSID", "abc"}}));
    EXPECT_EQ(cookiePairs(requests[1].cookie),
              (Pairs{{"snsip", "1"}, {"PHPSESSID", "abc"}, {"extra", "42"}}));
    // After the renewal, PHPSESSID=renewed takes the place of abc rather than being sent next to
    // it; cookiePairs would flag a repeated name.
    for (int i : {3, 4})
      EXPECT_EQ(cookiePairs(requests[i].cookie),
                (Pairs{{"snsip", "1"}, {"PHPSESSID", "renewed"}, {"extra", "42"}}));
  }
}

TEST_F(HttpClientTest, BadCookieStringIsRefusedWithoutItsValue) {
  struct Case {
    std::vector<std::string> cookies;
    std::string expected;
  };
  // Each message gives the 1-based place of the cookie and its name with control characters
  // escaped as \xHH. The string with length 11 keeps its embedded NUL, which a plain char pointer
  // would end at.
  const Case cases[] = {
      {{"a=1", "sid=se\tCRET"}, "cookie 2 (\"sid\"): the value holds a control character"},
      {{"sid=se\r\nCRET"}, "cookie 1 (\"sid\"): the value holds a control character"},
      {{"a=1", "b=2", "s\nid=CRET"}, "cookie 3 (\"s\\x0Aid\"): the name holds a control"},
      {{"a=1", std::string("sid=se\0CRET", 11)}, "cookie 2 (\"sid\"): the value holds a control"},
      {{"a=1", "=CRET"}, "cookie 2 has an empty name"},
      {{"SECRETCRET"}, "cookie 1 is not of the form name=value"},
  };
  for (const Case& testCase : cases) {
    std::string message = errorOf([&] { HttpClient client("127.0.0.1", testCase.cookies); });
    EXPECT_NE(message.find(testCase.expected), std::string::npos) << message;
    // "CRET" is in each refused cookie's value, so finding it means a value leaked into the
    // message.
    EXPECT_EQ(message.find("CRET"), std::string::npos) << message;
  }
  // An empty cookie host is refused when the client is built.
  EXPECT_NE(errorOf([] { HttpClient client("", {"a=1"}); }).find("cookie host"), std::string::npos);
}

TEST_F(HttpClientTest, FollowsFiveRedirectsAndFailsOnTheSixth) {
  // A chain from /r1 to /r7, each step a 302 to the next.
  for (int i = 1; i <= 6; ++i)
    sns.setRedirect("/r" + std::to_string(i), url("/r" + std::to_string(i + 1)), 302);
  sns.setPage("/r7", "the end");
  sns.setRedirect("/relative", "r7", 301);
  HttpClient client("127.0.0.1", {"PHPSESSID=abc"});

  // Starting at r2 takes five redirects, r2 to r6, the most that are followed, to reach r7.
  EXPECT_EQ(client.get(url("/r2")), "the end");  // r2..r6: 5 redirects
  EXPECT_EQ(sns.requestTargets(),
            (std::vector<std::string>{"/r2", "/r3", "/r4", "/r5", "/r6", "/r7"}));
  // The relative Location "r7" is resolved against the URL of /relative, which gives /r7.
  EXPECT_EQ(client.get(url("/relative")), "the end");

  sns.clearRequests();
  std::string message = errorOf([&] { client.get(url("/r1")); });
  // The message begins with the URL first asked for, not the one the redirects had reached.
  EXPECT_EQ(message.rfind("GET " + url("/r1") + " failed: ", 0), 0u) << message;
  EXPECT_NE(message.find("redirect"), std::string::npos) << message;
  // Six requests, r1 to r6, were made: the sixth redirect was refused without being followed.
  EXPECT_EQ(sns.requestTargets().size(), 6u);  // r1..r6; r7 never asked for
}

TEST_F(HttpClientTest, BodyOfAnyStatusAndGzipUnpacked) {
  std::string japanese = "<p>日記の一覧\r\n</p>";
  // A 404 body comes back as the result, whether it is asked for directly or reached through a
  // redirect.
  sns.setPage("/missing", "<h1>Not Found</h1>", 404);
  sns.setRedirect("/moved", url("/missing"));
  sns.setGzipPage("/packed", japanese + std::string(100000, 'x'));
  HttpClient client("127.0.0.1", {});
  EXPECT_EQ(client.get(url("/missing")), "<h1>Not Found</h1>");
  EXPECT_EQ(client.get(url("/moved")), "<h1>Not Found</h1>");
  // The gzip body is unpacked both when returned whole and when streamed to a sink.
  EXPECT_EQ(client.get(url("/packed")), japanese + std::string(100000, 'x'));
  std::string streamed;
  client.get(url("/packed"), [&](std::string_view piece) { streamed.append(piece); });
  EXPECT_EQ(streamed, japanese + std::string(100000, 'x'));
}

TEST_F(HttpClientTest, FailuresNameTheUrlAndCauseButNoCookieValue) {
  const std::string secret = "Zq7vX9secretW2";
  std::string closedOrigin;
  {
    // The server is destroyed at the end of the block, so its origin is left with nothing
    // listening there.
    FakeSns closed;
    closedOrigin = closed.origin();
  }
  // Redirects to other schemes are refused with curl's "not supported" cause instead of being
  // followed.
  sns.setRedirect("/to-file", "file:///etc/passwd");
  sns.setRedirect("/to-ftp", "ftp://127.0.0.1:" + std::to_string(sns.port()) + "/x");
  // This page begins its body and then drops the connection before the rest arrives.
  sns.setDropped("/dropped", "partial body", 100000);
  struct Case {
    std::string url;
    std::string cause;  // a piece of curl's own text
  };
  const Case cases[] = {
      {url("/to-file"), "\"file\" not supported"},
      {url("/to-ftp"), "\"ftp\" not supported"},
      {"ftp://127.0.0.1:" + std::to_string(sns.port()) + "/x", "\"ftp\" not supported"},
      {url("/dropped"), "closed"},
      {closedOrigin + "/sns/", "onnect"},
  };
  HttpClient client("127.0.0.1", {"PHPSESSID=" + secret});
  for (const Case& testCase : cases) {
    // Every failure is checked twice, once for get that returns the body and once for get with a
    // sink.
    for (bool streaming : {false, true}) {
      std::string message = errorOf([&] {
        if (streaming)
          client.get(testCase.url, [](std::string_view) {});
        else
          client.get(testCase.url);
      });
      EXPECT_EQ(message.rfind("GET " + testCase.url + " failed: ", 0), 0u) << message;
      EXPECT_NE(message.find(testCase.cause), std::string::npos) << message;
      // The session cookie's value never appears, even in curl's own text.
      EXPECT_EQ(message.find(secret), std::string::npos) << message;
    }
  }
  sns.setPage("/after", "still usable");
  // After all these failures the same client still answers.
  EXPECT_EQ(client.get(url("/after")), "still usable");
}

TEST_F(HttpClientTest, StreamingDeliversTheBodyInPieces) {
  // At 4 MiB the body cannot arrive in one piece, so the sink must be called several times.
  const std::string body = binaryBody(4 * 1024 * 1024);
  sns.setPage("/big.jpg", body, 200, "image/jpeg");
  HttpClient client("127.0.0.1", {"PHPSESSID=abc"});
  std::string joined;
  int pieces = 0;
  client.get(url("/big.jpg"), [&](std::string_view piece) {
    // No empty piece is handed to the sink.
    EXPECT_FALSE(piece.empty());
    joined.append(piece);
    ++pieces;
  });
  EXPECT_GT(pieces, 1);
  // EXPECT_TRUE keeps a failure from printing both 4 MiB strings; only the sizes are shown.
  EXPECT_TRUE(joined == body) << "streamed " << joined.size() << " of " << body.size();
  EXPECT_TRUE(client.get(url("/big.jpg")) == body);
}

TEST_F(HttpClientTest, SinkExceptionComesOutUnchanged) {
  struct DiskFull {
    // A type outside the standard exceptions, to show that any thrown type passes through.
    int code;
  };
  sns.setPage("/big.jpg", binaryBody(2 * 1024 * 1024), 200, "image/jpeg");
  sns.setPage("/small", "small");
  HttpClient client("127.0.0.1", {});
  int calls = 0;
  try {
    client.get(url("/big.jpg"), [&](std::string_view) {
      ++calls;
      // The first piece throws, so the sink is never called again.
      throw DiskFull{28};
    });
    ADD_FAILURE() << "no exception";
  } catch (const DiskFull& error) {
    EXPECT_EQ(error.code, 28);
  }
  // The transfer stopped at that throw instead of reading the rest of the body.
  EXPECT_EQ(calls, 1);  // the transfer stopped at the first throw

  auto original = std::make_exception_ptr(ExportError("cannot write a.jpg"));
  try {
    client.get(url("/small"), [&](std::string_view) { std::rethrow_exception(original); });
    ADD_FAILURE() << "no exception";
  } catch (const ExportError& error) {
    EXPECT_EQ(std::string(error.what()), "cannot write a.jpg");
    // The exception caught is the very object stored in original, not a copy.
    EXPECT_EQ(std::current_exception(), original);  // the very same object
  }
  // After an exception from the sink the client still serves later requests.
  EXPECT_EQ(client.get(url("/small")), "small");
}

TEST_F(HttpClientTest, ARenewedSessionCookieStillCoversTheSubdomains) {
  // Host-only, as a session id renewal usually comes; then an image on a subdomain.
  sns.setHandler("/sns/renew", [](const httplib::Request&, httplib::Response& response) {
    response.set_header("Set-Cookie", "PHPSESSID=renewed; Path=/; HttpOnly");
    response.set_content("renewed", "text/html");
  });
  sns.setPage("/img.php?filename=a.jpg&m=pc", "image");
  const std::string port = std::to_string(sns.port());
  // The given cookies cover sns.localhost and all its subdomains.
  HttpClient client("sns.localhost", {"PHPSESSID=old", "snsip=1"});
  // The renewal comes as a host-only cookie for sns.localhost.
  client.get("http://sns.localhost:" + port + "/sns/renew");
  for (const char* host : {"img.sns.localhost", "sns.localhost", "a.b.sns.localhost"})
    client.get(std::string("http://") + host + ":" + port + "/img.php?filename=a.jpg&m=pc");
  client.get("http://localhost:" + port + "/img.php?filename=a.jpg&m=pc");
  const auto requests = sns.requests();
  ASSERT_EQ(requests.size(), 5u);
  // Requests 1 to 3 go to subdomains and to the host itself, and all send the renewed value. So
  // the renewal replaced the given cookie for the subdomains too, although it was set host-only.
  for (int i : {1, 2, 3}) {
    EXPECT_EQ(cookiePairs(requests[i].cookie),
              (std::map<std::string, std::string>{{"PHPSESSID", "renewed"}, {"snsip", "1"}}))
        << requests[i].host;
  }
  // The parent name gets no cookie at all.
  EXPECT_EQ(requests[4].cookie, "");
}

TEST_F(HttpClientTest, CharactersNotAllowedInAUrlArePercentEncoded) {
  sns.setPage("/sns/a%20b.php?filename=x%20y.jpg&m=pc", "spaces");
  sns.setPage("/sns/%E6%97%A5.php?q=%22%3C%3E%27&r=%1B%0D", "encoded");
  sns.setPage("/sns/a%25b?c=%41", "kept");
  HttpClient client("127.0.0.1", {});
  // Spaces in path and query go out as %20.
  EXPECT_EQ(client.get(url("/sns/a b.php?filename=x y.jpg&m=pc")), "spaces");
  // Non-ASCII text, quotes, angle brackets and control characters are encoded, and the fragment
  // after '#' is not sent.
  EXPECT_EQ(client.get(url("/sns/日.php?q=\"<>'&r=\x1B\r#fragment")), "encoded");
  // Existing %XX sequences are kept as they are, neither encoded again nor decoded.
  EXPECT_EQ(client.get(url("/sns/a%25b?c=%41")), "kept");
}

// The final answer's Content-Type, known from the first piece of its body on; a redirect's is
// never taken for it.
TEST_F(HttpClientTest, TheContentTypeIsTheFinalAnswers) {
  // A body of 100000 bytes is long enough to arrive in several pieces, and contentType is read
  // inside the sink at each one.
  sns.setExactPage("/sjis", std::string(100000, 'a'), "text/html; charset=Shift_JIS");
  // An empty Content-Type for the final answer, so that a redirect's type would show if it were
  // kept.
  sns.setExactPage("/untyped", "<p>", "");
  sns.setHandler("/moved", [this](const httplib::Request&, httplib::Response& response) {
    response.status = 302;
    response.set_header("Location", url("/untyped"));
    response.set_content("moved", "text/plain");
  });
  HttpClient client("127.0.0.1", {});
  std::vector<std::string> seen;
  client.get(url("/sjis"), [&](std::string_view) { seen.push_back(client.contentType()); });
  ASSERT_FALSE(seen.empty());
  for (const std::string& type : seen) EXPECT_EQ(type, "text/html; charset=Shift_JIS");
  EXPECT_EQ(client.contentType(), "text/html; charset=Shift_JIS");
  EXPECT_EQ(client.get(url("/moved")), "<p>");
  // The redirect said text/plain, but the type reported is the final answer's empty one.
  EXPECT_EQ(client.contentType(), "");
}

TEST_F(HttpClientTest, UserAgentIsSentWhenGiven) {
  sns.setPage("/p", "p");
  // The settings are given with designated initializers: a User-Agent and an empty stop token.
  HttpClient("127.0.0.1", {}, {.userAgent = "mirebay-exporter/1.2 (test)", .stop = {}})
      .get(url("/p"));
  HttpClient("127.0.0.1", {}).get(url("/p"));
  ASSERT_EQ(sns.requests().size(), 2u);
  EXPECT_EQ(sns.requests()[0].userAgent, "mirebay-exporter/1.2 (test)");
  // Without a userAgent setting, no User-Agent header is sent, so the server records an empty one.
  EXPECT_EQ(sns.requests()[1].userAgent, "");
}

}  // namespace
}  // namespace mirebay
