/*
 * Runs the demo SNS site on a loopback cpp-httplib server in its own thread. The constructor
 * registers routes in TImpl, binds a port and waits until the serving loop is up; the destructor
 * stops and joins that thread. A portal sign-in, or SignIn() from the host program, creates a
 * TSession under a mutex and hands out its three random tokens as cookies. SignedInOnly guards the
 * SNS pages and images by matching those cookies against the stored sessions, and SnsPage
 * dispatches on the "a" parameter to the page builders, which render the sample member's fixed
 * content.
 */
#include "DemoSite.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <map>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "DemoContent.h"
#include "DemoImages.h"
#include "DemoPages.h"

namespace mirebay::demo {

namespace {

constexpr const char* kHtml = "text/html; charset=UTF-8";
constexpr const char* kPortalPath = "/portal/";
constexpr const char* kHomePath = "/sns/?m=pc&a=page_h_home";

// The three tokens sent as cookies; a session is found by SessionId, and the other two values must
// match it.
struct TSession {
  std::string AuthChallenge;
  std::string SessionId;
  std::string SnsIp;
};

// A decimal query parameter; AFallback when it is absent or not a number.
int IntParam(const httplib::Request& ARequest, const char* AName, int AFallback) {
  if (!ARequest.has_param(AName)) return AFallback;
  const std::string text = ARequest.get_param_value(AName);
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars must consume the whole text, so "12abc", "", " 5" or an out-of-range number all
  // give AFallback; "page=3" yields 3.
  return error == std::errc() && end == text.data() + text.size() ? value : AFallback;
}

int PageParam(const httplib::Request& ARequest) {
  const int page = IntParam(ARequest, "page", 1);
  // Zero and negative pages become 1, so page builders computing (page - 1) × per-page never start
  // before the first item.
  return page < 1 ? 1 : page;
}

// Splits every Cookie header on ';' into name/value pairs, dropping leading spaces. Pieces without
// '=' are ignored, and a repeated name keeps its last value, so "a=1; b=2; a=3" gives a=3 and b=2.
std::map<std::string, std::string> RequestCookies(const httplib::Request& ARequest) {
  std::map<std::string, std::string> cookies;
  auto [header, end] = ARequest.headers.equal_range("Cookie");
  for (; header != end; ++header) {
    std::string_view rest = header->second;
    while (!rest.empty()) {
      std::string_view piece = rest.substr(0, rest.find(';'));
      // Drops the piece and its ';'. The min keeps the last piece, which has no ';' after it, from
      // running past the end.
      rest.remove_prefix(std::min(rest.size(), piece.size() + 1));
      while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
      const std::size_t equals = piece.find('=');
      if (equals != std::string_view::npos)
        cookies[std::string(piece.substr(0, equals))] = std::string(piece.substr(equals + 1));
    }
  }
  return cookies;
}

// Linear search on each item's Id; returns a pointer into AItems, or nullptr when none matches.
template <typename TItem>
const TItem* FindById(const std::vector<TItem>& AItems, int AId) {
  for (const TItem& item : AItems)
    if (item.Id == AId) return &item;
  return nullptr;
}

void NotFound(httplib::Response& AResponse) {
  AResponse.status = 404;
  AResponse.set_content(NotFoundPage(), kHtml);
}

}  // namespace

// Member and Images are fixed at construction and only read afterwards. Sessions and Random
// change, and handlers and SignIn() run on different threads, so both are touched only under
// Mutex.
struct TDemoSite::TImpl {
  httplib::Server Server;
  std::thread Thread;
  std::atomic<bool> Listened{false};  // the serving loop has returned
  const TDemoMember& Member = SampleMember();
  const std::map<std::string, std::string> Images = MakeDemoImages();

  std::mutex Mutex;
  std::mt19937_64 Random{std::random_device{}()};
  std::map<std::string, TSession> Sessions;  // by session id

  // Takes no lock: callers must already hold Mutex, since it draws from the shared Random engine.
  // Each character is picked uniformly from the 36 digits and lowercase letters.
  std::string RandomToken(std::size_t ALength) {
    static constexpr std::string_view digits = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::uniform_int_distribution<std::size_t> pick(0, digits.size() - 1);
    std::string token;
    for (std::size_t i = 0; i < ALength; ++i) token += digits[pick(Random)];
    return token;
  }

  TSession NewSession() {
    std::lock_guard lock(Mutex);
    // Lengths 32, 26 and 16 belong to authchallenge, PHPSESSID and snsip. Nothing here erases
    // entries, so every issued session stays valid while the site runs.
    TSession session{RandomToken(32), RandomToken(26), RandomToken(16)};
    Sessions[session.SessionId] = session;
    return session;
  }

  // All three cookies of one issued session, whichever session it is.
  bool SignedIn(const httplib::Request& ARequest) {
    // Cookies are parsed before locking, keeping the work inside the mutex to the map lookup.
    auto cookies = RequestCookies(ARequest);
    std::lock_guard lock(Mutex);
    auto session = Sessions.find(cookies["PHPSESSID"]);
    return session != Sessions.end() && cookies["authchallenge"] == session->second.AuthChallenge &&
           cookies["snsip"] == session->second.SnsIp;
  }

  // Without login_id it shows the bare portal form; with a wrong ID or password it shows the form
  // with an error and creates no session; only a match creates a session and sets its cookies.
  void SignInRequest(const httplib::Request& ARequest, httplib::Response& AResponse) {
    if (!ARequest.has_param("login_id")) {
      AResponse.set_content(PortalPage(Member, ""), kHtml);
      return;
    }
    if (ARequest.get_param_value("login_id") != Member.LoginId ||
        ARequest.get_param_value("password") != Member.Password) {
      AResponse.set_content(PortalPage(Member,
                                       "ログインIDかパスワードが違います。"
                                       "The login ID or password is wrong."),
                            kHtml);
      return;
    }
    const TSession session = NewSession();
    // Not HttpOnly: the exporter reads them from document.cookie.
    AResponse.set_header("Set-Cookie", "authchallenge=" + session.AuthChallenge + "; path=/");
    AResponse.set_header("Set-Cookie", "PHPSESSID=" + session.SessionId + "; path=/");
    AResponse.set_header("Set-Cookie", "snsip=" + session.SnsIp + "; path=/");
    AResponse.set_header("Set-Cookie", "portal_lang=ja; path=/");
    AResponse.set_header("Cache-Control", "no-store");
    // Status 303 makes the browser follow with a GET to the home page, even after a POST sign-in.
    AResponse.set_redirect(kHomePath, 303);
  }

  void SnsPage(const httplib::Request& ARequest, httplib::Response& AResponse) {
    const std::string action =
        ARequest.has_param("a") ? ARequest.get_param_value("a") : "page_h_home";
    const int page = PageParam(ARequest);
    if (action == "page_h_home") {
      AResponse.set_content(HomePage(Member), kHtml);
    } else if (action == "page_fh_diary_list") {
      // Year and month default to 0, which DiaryListPage takes as all entries.
      AResponse.set_content(DiaryListPage(Member, IntParam(ARequest, "year", 0),
                                          IntParam(ARequest, "month", 0), page),
                            kHtml);
    } else if (action == "page_h_diary_edit" || action == "page_fh_diary") {
      const TDemoEntry* entry =
          FindById(Member.Entries, IntParam(ARequest, "target_c_diary_id", 0));
      if (!entry) return NotFound(AResponse);
      // Both actions share the lookup by target_c_diary_id; page matters only for the view page's
      // comment paging.
      AResponse.set_content(action == "page_h_diary_edit" ? DiaryEditPage(*entry)
                                                          : DiaryViewPage(Member, *entry, page),
                            kHtml);
    } else if (action == "page_fh_album_list") {
      AResponse.set_content(AlbumListPage(Member, page), kHtml);
    } else if (action == "page_fh_album") {
      const TDemoAlbum* album = FindById(Member.Albums, IntParam(ARequest, "target_c_album_id", 0));
      if (!album) return NotFound(AResponse);
      AResponse.set_content(AlbumPage(Member, *album, page), kHtml);
    } else if (action == "page_fh_album_image_show") {
      const int pictureId = IntParam(ARequest, "target_c_album_image_id", 0);
      // Picture ids are looked up across every album, and the first album holding the id is the
      // one shown with the picture.
      for (const TDemoAlbum& album : Member.Albums)
        if (const TDemoPicture* picture = FindById(album.Pictures, pictureId))
          return AResponse.set_content(PictureShowPage(album, *picture), kHtml);
      NotFound(AResponse);
    } else {
      NotFound(AResponse);
    }
  }

  void Image(const httplib::Request& ARequest, httplib::Response& AResponse) {
    // The file is sent at its stored size, whatever w and h the link asks for; names that
    // MakeDemoImages did not generate get 404.
    auto image = Images.find(ARequest.get_param_value("filename"));
    if (image == Images.end()) return NotFound(AResponse);
    AResponse.set_content(image->second, "image/png");
  }

  // Every SNS page and image needs a signed-in session.
  httplib::Server::Handler SignedInOnly(void (TImpl::*AHandler)(const httplib::Request&,
                                                                httplib::Response&)) {
    // Requests without a matching session are redirected to the portal before the wrapped handler
    // runs. The lambda captures this, so the server must not call it after TImpl is gone.
    return [this, AHandler](const httplib::Request& ARequest, httplib::Response& AResponse) {
      if (!SignedIn(ARequest)) return AResponse.set_redirect(kPortalPath);
      (this->*AHandler)(ARequest, AResponse);
    };
  }

  // Paths are matched exactly, so /portal and /sns without a trailing slash are sent to their
  // slashed forms.
  void Routes() {
    auto redirectTo = [](const char* ALocation) {
      return [ALocation](const httplib::Request&, httplib::Response& AResponse) {
        AResponse.set_redirect(ALocation);
      };
    };
    // Without it every response waits out a delayed ACK between headers and body.
    Server.set_tcp_nodelay(true);
    Server.Get("/", redirectTo(kPortalPath));
    Server.Get("/portal", redirectTo(kPortalPath));
    Server.Get("/sns", redirectTo("/sns/"));
    Server.Get("/portal/", [this](const httplib::Request&, httplib::Response& AResponse) {
      AResponse.set_content(PortalPage(Member, ""), kHtml);
    });
    Server.Get("/portal/help", [this](const httplib::Request&, httplib::Response& AResponse) {
      AResponse.set_content(PortalHelpPage(Member), kHtml);
    });
    auto signIn = [this](const httplib::Request& ARequest, httplib::Response& AResponse) {
      SignInRequest(ARequest, AResponse);
    };
    // The same handler serves GET and POST sign-ins.
    Server.Get("/portal/login", signIn);
    Server.Post("/portal/login", signIn);
    Server.Get("/sns/js/comment.js", [](const httplib::Request&, httplib::Response& AResponse) {
      AResponse.set_content("// Comment helpers: none needed in the demo.\n",
                            "text/javascript; charset=UTF-8");
    });
    Server.Get("/sns/", SignedInOnly(&TImpl::SnsPage));
    Server.Get("/sns/img.php", SignedInOnly(&TImpl::Image));
    // Adds the site's 404 page only when no body is set yet, as for unrouted paths, leaving pages
    // already set by NotFound unchanged.
    Server.set_error_handler([](const httplib::Request&, httplib::Response& AResponse) {
      if (AResponse.status == 404 && AResponse.body.empty())
        AResponse.set_content(NotFoundPage(), kHtml);
    });
  }
};

TDemoSite::TDemoSite(int APort) : FImpl(std::make_unique<TImpl>()) {
  FImpl->Routes();
  if (APort == 0) {
    // bind_to_any_port returns the chosen port, or a value of 0 or below on failure.
    FPort = FImpl->Server.bind_to_any_port("127.0.0.1");
    if (FPort <= 0) throw std::runtime_error("demo site: no free port on 127.0.0.1");
  } else {
    if (!FImpl->Server.bind_to_port("127.0.0.1", APort))
      throw std::runtime_error("demo site: cannot listen on 127.0.0.1:" + std::to_string(APort) +
                               " (port in use?)");
    FPort = APort;
  }
  // The thread captures this; the destructor joins it before FImpl is destroyed.
  FImpl->Thread = std::thread([this] {
    FImpl->Server.listen_after_bind();
    FImpl->Listened = true;
  });
  // stop() does nothing until the loop runs, so the destructor must not come before it.
  while (!FImpl->Server.is_running() && !FImpl->Listened)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The loop returned without ever running, so serving failed. Joining first matters: a
  // std::thread destroyed while still joinable calls std::terminate.
  if (!FImpl->Server.is_running()) {
    FImpl->Thread.join();
    throw std::runtime_error("demo site: cannot serve on 127.0.0.1:" + std::to_string(FPort));
  }
}

TDemoSite::~TDemoSite() {
  // stop ends listen_after_bind, and the join then waits for the thread to set Listened and
  // finish.
  FImpl->Server.stop();
  if (FImpl->Thread.joinable()) FImpl->Thread.join();
}

std::string TDemoSite::Origin() const {
  return "http://127.0.0.1:" + std::to_string(FPort);
}
std::string TDemoSite::BaseURL() const {
  return Origin() + "/sns/";
}
std::string TDemoSite::PortalURL() const {
  return Origin() + "/portal/";
}

// Gives the host program a valid session without posting credentials; each returned string can be
// sent directly as a cookie.
std::vector<std::string> TDemoSite::SignIn() {
  const TSession session = FImpl->NewSession();
  return {"authchallenge=" + session.AuthChallenge, "PHPSESSID=" + session.SessionId,
          "snsip=" + session.SnsIp};
}

}  // namespace mirebay::demo
