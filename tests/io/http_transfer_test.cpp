// What a request makes of its response: server errors, body limits, content codings, the waits
// for data, and how its failures read.
#include "io/http_transfer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>

#include "fake_sns.h"
#include "io/http_client.h"
#include "model/export_error.h"
#include "test_text.h"

namespace mirebay {
namespace {

using test::errorOf;
using test::failureOf;
using test::FakeSns;

class HttpTransferTest : public ::testing::Test {
 protected:
  FakeSns sns;
  std::string url(const std::string& target) const { return sns.origin() + target; }
};

// A server error is no page and no image: it fails the request, with nothing handed on. Other
// error statuses are bodies like any.
TEST_F(HttpTransferTest, ServerErrorsAndTooManyRequestsFailTheRequest) {
  struct Case {
    int status;
    bool fails;
  };
  const Case cases[] = {{500, true},  {502, true},  {503, true},  {599, true}, {429, true},
                        {400, false}, {403, false}, {404, false}, {410, false}};
  HttpClient client("127.0.0.1", {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    const std::string target = "/status" + std::to_string(c.status);
    sns.setPage(target, "<html>error page " + std::to_string(c.status) + "</html>", c.status);
    sns.setRedirect(target + "/moved", url(target));
    for (const std::string& path : {target, target + "/moved"}) {
      std::string streamed;
      if (!c.fails) {
        EXPECT_EQ(client.get(url(path)),
                  "<html>error page " + std::to_string(c.status) + "</html>");
        continue;
      }
      const std::string message = errorOf(
          [&] { client.get(url(path), [&](std::string_view piece) { streamed += piece; }); });
      EXPECT_EQ(message, "GET " + url(path) + " failed: the server answered with status " +
                             std::to_string(c.status) +
                             (c.status == 429 ? " (too many requests)" : " (a server error)"));
      EXPECT_EQ(streamed, "");
      const ExportError error = failureOf([&] { client.get(url(path)); });
      EXPECT_EQ(error.kind(), FailureKind::ServerBusy);
      EXPECT_EQ(error.askedWait(), std::nullopt);
    }
  }
  // Without a body at all.
  sns.setHandler("/empty503", [](const httplib::Request&, httplib::Response& response) {
    response.status = 503;
  });
  EXPECT_NE(errorOf([&] { client.get(url("/empty503")); }).find("status 503"), std::string::npos);
}

// The wait a busy server asks for, in seconds or as a date, goes with its failure; a redirect's
// Retry-After is not the final answer's.
TEST_F(HttpTransferTest, AServerErrorCarriesTheWaitItsRetryAfterAsksFor) {
  using namespace std::chrono_literals;
  const auto httpDate = [](std::chrono::seconds fromNow) {
    const std::time_t when = std::time(nullptr) + fromNow.count();
    std::tm parts{};
    gmtime_r(&when, &parts);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
    return std::string(text);
  };
  struct Case {
    int status;
    std::string retryAfter;  // "" sends none
    std::optional<std::chrono::seconds> asked;
  };
  const Case cases[] = {
      {503, "120", 120s},
      {429, " 7 ", 7s},
      {503, "0", 0s},
      {503, httpDate(90s), 90s},
      {503, httpDate(-3600s), 0s},
      {503, "99999999999999999999999", std::chrono::hours(24 * 365)},
      {503, "soon", std::nullopt},
      {503, "-5", std::nullopt},
      {503, "", std::nullopt},
  };
  HttpClient client("127.0.0.1", {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.retryAfter);
    sns.setHandler("/busy", [&c](const httplib::Request&, httplib::Response& response) {
      response.status = c.status;
      if (!c.retryAfter.empty()) response.set_header("Retry-After", c.retryAfter);
      response.set_content("busy", "text/plain");
    });
    const ExportError error = failureOf([&] { client.get(url("/busy")); });
    EXPECT_EQ(error.kind(), FailureKind::ServerBusy);
    ASSERT_EQ(error.askedWait().has_value(), c.asked.has_value());
    if (!c.asked) continue;
    // A date is read against the clock, a second or two later.
    EXPECT_LE(*error.askedWait(), *c.asked);
    EXPECT_GE(*error.askedWait(), *c.asked - 2s);
    EXPECT_TRUE(test::contains(error.what(), " and asks for a wait of " +
                                                 std::to_string(error.askedWait()->count()) +
                                                 " s (Retry-After)"))
        << error.what();
  }
  sns.setHandler("/moved", [this](const httplib::Request&, httplib::Response& response) {
    response.status = 307;
    response.set_header("Location", url("/busy"));
    response.set_header("Retry-After", "60");
  });
  EXPECT_EQ(failureOf([&] { client.get(url("/moved")); }).askedWait(), std::nullopt);
}

TEST_F(HttpTransferTest, BodiesBeyondTheirLimitFail) {
  const ResponseLimit limit{1 << 20, "page"};
  const std::string tooLarge =
      "GET " + url("/x") + " failed: the page is larger than its limit of 1 MiB";
  sns.setEndless("/endless", std::string(64 * 1024, 'a'));
  sns.setGzipPage("/bomb", std::string(64 << 20, '\0'));
  sns.setPage("/announced", std::string((1 << 20) + 1, 'a'));
  sns.setPage("/exact", std::string(1 << 20, 'a'));
  sns.setGzipPage("/exact-packed", std::string(1 << 20, 'b'));
  HttpClient client("127.0.0.1", {});
  for (const char* target : {"/endless", "/bomb", "/announced"}) {
    SCOPED_TRACE(target);
    const std::string message = errorOf([&] { client.get(url(target), limit); });
    EXPECT_EQ(message.rfind(
                  "GET " + url(target) + " failed: the page is larger than its limit of 1 MiB", 0),
              0u)
        << message;
    std::uint64_t streamed = 0;
    errorOf([&] {
      client.get(url(target), [&](std::string_view piece) { streamed += piece.size(); },
                 {1 << 20, "image"});
    });
    EXPECT_LE(streamed, 1u << 20);
  }
  EXPECT_EQ(client.get(url("/exact"), limit).size(), 1u << 20);
  EXPECT_EQ(client.get(url("/exact-packed"), limit), std::string(1 << 20, 'b'));
}

// gzip and deflate are unpacked, layer after layer; a coding browsers unpack that cannot be
// unpacked here fails the request. A label browsers do not know ("UTF-8" meant as a charset) is
// taken as they take it, the body as it is, unless that looks packed: packed bytes are never
// handed on as text.
TEST_F(HttpTransferTest, GzipAndDeflateAreUnpackedAndOnlyPackedBodiesOfOtherCodingsFail) {
  const std::string page = "<p>日記</p>" + std::string(5000, 'x');
  const std::string packed = test::gzip(page);
  const std::string wrapped = test::deflated(page, true);
  const std::string jpeg = std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11) + page;
  struct Case {
    std::string coding;
    std::string sent;
    std::string expected;  // the body, or the start of the cause when it fails
    bool fails = false;
    std::string type = "application/octet-stream";
  };
  const Case cases[] = {
      {"identity", page, page},
      {"GZIP", packed, page},
      {"x-gzip", packed, page},
      {"deflate", wrapped, page},                      // with its zlib wrapper
      {"Deflate", test::deflated(page, false), page},  // raw
      {"deflate", wrapped + "\r\n", page},             // bytes after the data are left alone
      {"gzip", packed + "\r\n", page},
      {"gzip", packed + test::gzip("<p>二つ目</p>"), page + "<p>二つ目</p>"},  // two members
      {"gzip, gzip", test::gzip(packed), page},                                // applied twice
      {"deflate, gzip", test::gzip(wrapped), page},
      {"br", "not really brotli", "the body is sent in the content coding \"br\", which", true},
      {"zstd", "\x28\xB5\x2F\xFD", "the body is sent in the content coding \"zstd\", which", true},
      {"gzip, br", packed, "the body is sent in the content coding \"br\"", true},
      {"br, gzip", test::gzip(page), "the body is sent in the content coding \"br\"", true},
      // Codings browsers do not know: the body as it is, unless it looks packed.
      {"UTF-8", page, page, false, "text/html; charset=UTF-8"},
      {"utf-8", "<p>short</p>", "<p>short</p>", false, "text/html"},
      {"none", "", ""},
      {"compress", page, page},
      {"\x1B[2J", jpeg, jpeg, false, "image/jpeg"},
      {"gzip, UTF-8", "x^ is how it begins", "x^ is how it begins", false, "text/plain"},
      {"UTF-8", packed,
       "the body is sent in the content coding \"UTF-8\", which cannot be unpacked, and is "
       "packed: it begins as gzip data",
       true, "text/html"},
      {"\x1B[2J", packed, "the body is sent in the content coding \"\\x1B[2J\"", true},
      {"compress", "\x1F\x9D\x90" + page, "the body is sent in the content coding \"compress\"",
       true},
      {"UTF-8", wrapped, "the body is sent in the content coding \"UTF-8\"", true, "image/png"},
      {"UTF-8", "<p>" + std::string("\x01\x02\x03", 3) + "</p>",
       "the body is sent in the content coding \"UTF-8\", which cannot be unpacked, and is "
       "packed: it holds binary bytes although its type is text",
       true, "text/html"},
      {"gzip", page, "the gzip data is corrupt", true},
      {"deflate", "\x07 reserved block type", "the deflate data is corrupt", true},
      {"gzip", packed.substr(0, packed.size() - 12), "the gzip data ends before its end", true},
      {"deflate", wrapped.substr(0, wrapped.size() - 6), "the deflate data ends before its end",
       true},
      {"deflate", "x", "the deflate data ends before its end", true},
  };
  HttpClient client("127.0.0.1", {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coding + " " + std::to_string(c.sent.size()));
    sns.setExactPage("/coded", c.sent, c.type, {{"Content-Encoding", c.coding}});
    if (!c.fails) {
      EXPECT_TRUE(client.get(url("/coded")) == c.expected);
      continue;
    }
    std::string streamed;
    const std::string message =
        errorOf([&] { client.get(url("/coded"), [&](std::string_view p) { streamed += p; }); });
    EXPECT_EQ(message.rfind("GET " + url("/coded") + " failed: " + c.expected, 0), 0u) << message;
    EXPECT_TRUE(streamed.empty() || page.starts_with(streamed));
  }
}

// gzip members are unpacked whatever the boundaries of the reads: here the server stops between
// the two bytes that begin the second member until the client has unpacked the first.
TEST_F(HttpTransferTest, GzipMembersCutBetweenTheirMagicBytesAreAllUnpacked) {
  const std::string first = test::gzip("<p>一つ目</p>");
  const std::string second = test::gzip("<p>二つ目</p>");
  std::mutex mutex;
  std::condition_variable firstArrived;
  bool arrived = false;
  sns.setHandler("/members", [&](const httplib::Request&, httplib::Response& response) {
    response.set_header("Content-Encoding", "gzip");
    response.set_chunked_content_provider(
        "application/octet-stream", [&](std::size_t offset, httplib::DataSink& sink) {
          if (offset == 0) return sink.write((first + '\x1F').data(), first.size() + 1);
          if (offset == first.size() + 1) {
            std::unique_lock lock(mutex);
            firstArrived.wait_for(lock, std::chrono::seconds(10), [&] { return arrived; });
            return sink.write(second.data() + 1, second.size() - 1);
          }
          sink.done();
          return true;
        });
  });
  HttpClient client("127.0.0.1", {});
  std::string body;
  client.get(url("/members"), [&](std::string_view piece) {
    body += piece;
    std::lock_guard lock(mutex);
    arrived = true;
    firstArrived.notify_all();
  });
  EXPECT_EQ(body, "<p>一つ目</p><p>二つ目</p>");
}

// The wait limit counts each wait for data, never a whole transfer: a slow server that keeps
// sending is read to the end, one that stops is given up.
TEST_F(HttpTransferTest, EachWaitForDataHasTheLimitNotTheTransfer) {
  using namespace std::chrono_literals;
  // Of a type the fake server does not compress, which would hold the bytes back.
  const char* type = "image/jpeg";
  // 12 bytes, one every 150 ms: 1.8 s in all, longer than the limit, never waiting 1 s.
  sns.setHandler("/slow", [type](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider(type, [](std::size_t offset, httplib::DataSink& sink) {
      if (offset >= 12) {
        sink.done();
        return true;
      }
      std::this_thread::sleep_for(150ms);
      return sink.write("s", 1);
    });
  });
  // No answer at all for 4 s.
  sns.setHandler("/silent", [type](const httplib::Request&, httplib::Response& response) {
    std::this_thread::sleep_for(4s);
    response.set_content("late", type);
  });
  // One byte, then 4 s of nothing before each next one.
  sns.setHandler("/stops", [type](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider(type, [](std::size_t offset, httplib::DataSink& sink) {
      if (offset > 0) std::this_thread::sleep_for(4s);
      return sink.write("p", 1);
    });
  });
  HttpClient client("127.0.0.1", {}, {.limits = {.waitLimit = 1s}});
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(client.get(url("/slow")), std::string(12, 's'));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 1800ms);
  for (const char* target : {"/silent", "/stops"}) {
    EXPECT_EQ(errorOf([&] { client.get(url(target)); }),
              "GET " + url(target) + " failed: no data from the server for 1 s");
  }
}

// A server that keeps sending, too slowly to matter, is given up after a rate window; one fast
// enough is read to the end however long it takes, unless the response's own time limit is up.
// Both are timeouts, a failure that may pass.
TEST_F(HttpTransferTest, TransfersBelowTheRateFloorOrOverTheirTimeFail) {
  using namespace std::chrono_literals;
  sns.setDrip("/trickle", "t", 50ms, 0);                   // 20 bytes/s at most
  sns.setDrip("/steady", std::string(64, 's'), 20ms, 60);  // 3200 bytes/s at most, 1.2 s at least
  sns.setDrip("/pauses", "p", 1500ms, 0);                  // a wait is told as one, not as slowness
  HttpSettings settings;
  settings.limits.waitLimit = 1s;
  settings.limits.minRate = 100;
  settings.limits.rateWindow = 1s;
  HttpClient client("127.0.0.1", {}, settings);
  struct Case {
    std::string target;
    ResponseLimit limit;
    std::string cause;
  };
  const Case cases[] = {
      {"/trickle", {}, "the transfer is slower than 100 bytes/s: "},
      {"/trickle", {1 << 20, "image"}, "the transfer is slower than 100 bytes/s: "},
      {"/steady", {1 << 20, "page", 1s}, "the page took longer than its limit of 1 s"},
      {"/steady", {1 << 20, "image", 1s}, "the image took longer than its limit of 1 s"},
      {"/pauses", {}, "no data from the server for 1 s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target + " " + std::string(c.limit.what));
    const auto start = std::chrono::steady_clock::now();
    try {
      client.get(url(c.target), c.limit);
      ADD_FAILURE() << "no error";
    } catch (const ExportError& error) {
      EXPECT_EQ(std::string(error.what()).rfind("GET " + url(c.target) + " failed: " + c.cause, 0),
                0u)
          << error.what();
      EXPECT_EQ(error.kind(), FailureKind::Timeout);
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, 1s);
  }
  EXPECT_EQ(client.get(url("/steady"), {1 << 20, "page", 60s}), std::string(64 * 60, 's'));
  settings.limits.minRate = 0;
  settings.limits.rateWindow = 1ms;
  HttpClient noFloor("127.0.0.1", {}, settings);
  EXPECT_EQ(noFloor.get(url("/steady")), std::string(64 * 60, 's'));
}

// A certificate the client refuses is no failure that passes: its own kind, naming the host the
// request had reached (here after a redirect) and curl's reason.
TEST_F(HttpTransferTest, ARefusedCertificateIsACertificateFailureNamingTheHost) {
  FakeSns tls(FakeSns::Scheme::Https);
  tls.setPage("/sns/", "<html>over TLS</html>");
  sns.setRedirect("/to-tls", "https://localhost:" + std::to_string(tls.port()) + "/sns/");
  HttpClient client("127.0.0.1", {});
  const std::pair<std::string, std::string> cases[] = {{tls.origin() + "/sns/", "127.0.0.1"},
                                                       {url("/to-tls"), "localhost"}};
  for (const auto& [link, host] : cases) {
    const ExportError error = failureOf([&] { client.get(link); });
    EXPECT_EQ(error.kind(), FailureKind::Certificate);
    EXPECT_EQ(std::string(error.what()),
              "GET " + link + " failed: the certificate of " + host +
                  " is refused: SSL certificate problem: self-signed certificate");
  }
}

// Page text in an error line is shown with its control characters escaped and shortened.
TEST_F(HttpTransferTest, ErrorLinesHoldNoControlCharactersAndStayShort) {
  std::string closedOrigin;
  {
    FakeSns closed;
    closedOrigin = closed.origin();
  }
  HttpClient client("127.0.0.1", {});
  const std::string link =
      closedOrigin + "/sns/\x1B[31mred\r\nerror: forged line?" + std::string(100000, 'q');
  const std::string message = errorOf([&] { client.get(link); });
  EXPECT_LT(message.size(), 1000u);
  EXPECT_NE(message.find("%1B[31mred%0D%0Aerror:%20forged%20line?"), std::string::npos) << message;
  for (unsigned char c : message) EXPECT_GE(c, 0x20) << message;

  sns.setHandler("/big-header", [](const httplib::Request&, httplib::Response& response) {
    response.set_header("X-Big", std::string(1 << 20, 'a'));
    response.set_content("ok", "text/plain");
  });
  EXPECT_EQ(errorOf([&] { client.get(url("/big-header")); }),
            "GET " + url("/big-header") + " failed: a response header is too large");
}

}  // namespace
}  // namespace mirebay
