// What a request makes of its response: server errors, body limits, content codings, the waits
// for data, and how its failures read.
#include "io/http_transfer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

#include "fake_sns.h"
#include "io/http_client.h"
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
  const BodyLimit limit{1 << 20, "page"};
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

// Only gzip is unpacked; a label a server gets wrong, or a coding never asked for, leaves the
// body as it came.
TEST_F(HttpTransferTest, ContentCodingsOtherThanGzipLeaveTheBodyAsItCame) {
  const std::string page = "<p>日記</p>" + std::string(5000, 'x');
  const std::string packed = test::gzip(page);
  struct Case {
    std::string coding;
    std::string sent;
    std::string expected;  // "" for an error
  };
  const Case cases[] = {
      {"UTF-8", page, page},
      {"br", "not really brotli", "not really brotli"},
      {"deflate", packed, packed},
      {"identity", page, page},
      {"GZIP", packed, page},
      {"x-gzip", packed, page},
      {"gzip", packed + test::gzip("<p>二つ目</p>"), page + "<p>二つ目</p>"},  // two members
      {"gzip, gzip", test::gzip(packed), page},                                // applied twice
      {"UTF-8, gzip", test::gzip(page), page},  // only the gzip applied last is unpacked
      {"gzip, br", packed, packed},
      {"gzip", packed + "\r\n", page},                     // bytes after the data are left alone
      {"gzip", page, ""},                                  // not gzip at all
      {"gzip", packed.substr(0, packed.size() - 12), ""},  // cut short
  };
  HttpClient client("127.0.0.1", {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coding + " " + std::to_string(c.sent.size()));
    // A type the fake server does not compress on its own.
    sns.setHandler("/coded", [&c](const httplib::Request&, httplib::Response& response) {
      response.set_header("Content-Encoding", c.coding);
      response.set_content(c.sent, "application/octet-stream");
    });
    if (!c.expected.empty()) {
      EXPECT_TRUE(client.get(url("/coded")) == c.expected);
    } else {
      const std::string message = errorOf([&] { client.get(url("/coded")); });
      EXPECT_EQ(message.rfind("GET " + url("/coded") + " failed: the gzip data ", 0), 0u)
          << message;
    }
  }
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
