// What a request makes of its response: server errors, body limits, content codings, the waits
// for data, and how its failures read.
#include "io/http_transfer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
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
      EXPECT_NE(errorOf([&] { client.get(url(path)); }), "");
    }
  }
  // Without a body at all.
  sns.setHandler("/empty503", [](const httplib::Request&, httplib::Response& response) {
    response.status = 503;
  });
  EXPECT_NE(errorOf([&] { client.get(url("/empty503")); }).find("status 503"), std::string::npos);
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

// gzip and deflate are unpacked, layer after layer; any other coding, or a label that names
// none, fails the request: packed bytes are never handed on as text.
TEST_F(HttpTransferTest, GzipAndDeflateAreUnpackedAndAnyOtherCodingFails) {
  const std::string page = "<p>日記</p>" + std::string(5000, 'x');
  const std::string packed = test::gzip(page);
  const std::string wrapped = test::deflated(page, true);
  struct Case {
    std::string coding;
    std::string sent;
    std::string expected;  // the body, or the start of the cause when it fails
    bool fails = false;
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
      {"compress", page, "the body is sent in the content coding \"compress\"", true},
      {"UTF-8", page, "the body is sent in the content coding \"UTF-8\"", true},
      {"gzip, br", packed, "the body is sent in the content coding \"br\"", true},
      {"br, gzip", test::gzip(page), "the body is sent in the content coding \"br\"", true},
      {"\x1B[2J", page, "the body is sent in the content coding \"\\x1B[2J\"", true},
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
    // A type the fake server does not compress on its own.
    sns.setHandler("/coded", [&c](const httplib::Request&, httplib::Response& response) {
      response.set_header("Content-Encoding", c.coding);
      response.set_content(c.sent, "application/octet-stream");
    });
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
  HttpClient client("127.0.0.1", {}, {.waitLimit = 1s, .userAgent = {}, .stop = {}});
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
  settings.waitLimit = 1s;
  settings.minRate = 100;
  settings.rateWindow = 1s;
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
  settings.minRate = 0;
  settings.rateWindow = 1ms;
  HttpClient noFloor("127.0.0.1", {}, settings);
  EXPECT_EQ(noFloor.get(url("/steady")), std::string(64 * 60, 's'));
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
