#include "demo_site.h"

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

#include "demo_content.h"
#include "demo_images.h"
#include "demo_pages.h"

namespace mirebay::demo {

namespace {

constexpr const char* kHtml = "text/html; charset=UTF-8";
constexpr const char* kPortalPath = "/portal/";
constexpr const char* kHomePath = "/sns/?m=pc&a=page_h_home";

struct Session {
  std::string authChallenge;
  std::string sessionId;
  std::string snsIp;
};

// A decimal query parameter; fallback when it is absent or not a number.
int intParam(const httplib::Request& request, const char* name, int fallback) {
  // The whole text must parse as a decimal int. An empty value, "3a" or an out-of-range number all
  // return fallback.
  if (!request.has_param(name)) return fallback;
  const std::string text = request.get_param_value(name);
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? value : fallback;
}

int pageParam(const httplib::Request& request) {
  const int page = intParam(request, "page", 1);
  // Pages below 1 become 1, so the page builders' (page - 1) arithmetic starts at index 0.
  return page < 1 ? 1 : page;
}

std::map<std::string, std::string> requestCookies(const httplib::Request& request) {
  std::map<std::string, std::string> cookies;
  // Every Cookie header is read. A name that appears again overwrites its earlier value.
  auto [header, end] = request.headers.equal_range("Cookie");
  for (; header != end; ++header) {
    std::string_view rest = header->second;
    while (!rest.empty()) {
      // Each piece is split at the first '=' after its leading spaces are dropped. For example,
      // "a=1; b=2" gives a = "1" and b = "2". Pieces without '=' are ignored.
      std::string_view piece = rest.substr(0, rest.find(';'));
      // This removes the piece and its ';'. The min keeps the last piece, which has no ';', from
      // going past the end.
      rest.remove_prefix(std::min(rest.size(), piece.size() + 1));
      while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
      const std::size_t equals = piece.find('=');
      if (equals != std::string_view::npos)
        cookies[std::string(piece.substr(0, equals))] = std::string(piece.substr(equals + 1));
    }
  }
  return cookies;
}

template <typename Item>
const Item* findById(const std::vector<Item>& items, int id) {
  for (const Item& item : items)
    if (item.id == id) return &item;
  return nullptr;
}

void notFound(httplib::Response& response) {
  response.status = 404;
  response.set_content(notFoundPage(), kHtml);
}

}  // namespace

struct DemoSite::Impl {
  httplib::Server server;
  std::thread thread;
  // The constructor reads this flag to tell a loop that has already ended from one that has not
  // yet started.
  std::atomic<bool> listened{false};  // the serving loop has returned
  const DemoMember& member = sampleMember();
  // All images are generated once, when the site is built, and are then only read by handlers.
  const std::map<std::string, std::string> images = makeDemoImages();

  std::mutex mutex;
  // The generator is seeded once. In the code shown it is used only through newSession, while the
  // mutex is held.
  std::mt19937_64 random{std::random_device{}()};
  std::map<std::string, Session> sessions;  // by session id

  std::string randomToken(std::size_t length) {
    // Tokens draw from 36 symbols: digits and lowercase letters.
    static constexpr std::string_view digits = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::uniform_int_distribution<std::size_t> pick(0, digits.size() - 1);
    std::string token;
    for (std::size_t i = 0; i < length; ++i) token += digits[pick(random)];
    return token;
  }

  Session newSession() {
    std::lock_guard lock(mutex);
    // The auth challenge has 32 characters, the session id 26 and the snsip 16. The session is
    // stored under its id.
    Session session{randomToken(32), randomToken(26), randomToken(16)};
    sessions[session.sessionId] = session;
    return session;
  }

  // All three cookies of one issued session, whichever session it is.
  bool signedIn(const httplib::Request& request) {
    auto cookies = requestCookies(request);
    std::lock_guard lock(mutex);
    // operator[] yields an empty string for a missing cookie. Issued ids are 26 characters long,
    // so a missing PHPSESSID finds no session.
    auto session = sessions.find(cookies["PHPSESSID"]);
    return session != sessions.end() && cookies["authchallenge"] == session->second.authChallenge &&
           cookies["snsip"] == session->second.snsIp;
  }

  void signInRequest(const httplib::Request& request, httplib::Response& response) {
    // A GET with no login_id just shows the portal.
    if (!request.has_param("login_id")) {
      response.set_content(portalPage(member, ""), kHtml);
      return;
    }
    // Any mismatch shows the portal again with the error box.
    if (request.get_param_value("login_id") != member.loginId ||
        request.get_param_value("password") != member.password) {
      response.set_content(portalPage(member,
                                      "ログインIDかパスワードが違います。"
                                      "The login ID or password is wrong."),
                           kHtml);
      return;
    }
    // Each sign-in adds a new session. Nothing here removes sessions, so earlier ones stay valid.
    const Session session = newSession();
    // Not HttpOnly: the exporter reads them from document.cookie.
    response.set_header("Set-Cookie", "authchallenge=" + session.authChallenge + "; path=/");
    response.set_header("Set-Cookie", "PHPSESSID=" + session.sessionId + "; path=/");
    response.set_header("Set-Cookie", "snsip=" + session.snsIp + "; path=/");
    response.set_header("Set-Cookie", "portal_lang=ja; path=/");
    response.set_header("Cache-Control", "no-store");
    // 303 makes the browser follow with a GET to the home page.
    response.set_redirect(kHomePath, 303);
  }

  void snsPage(const httplib::Request& request, httplib::Response& response) {
    // With no "a" parameter, /sns/ shows the home page.
    const std::string action =
        request.has_param("a") ? request.get_param_value("a") : "page_h_home";
    const int page = pageParam(request);
    if (action == "page_h_home") {
      response.set_content(homePage(member), kHtml);
    } else if (action == "page_fh_diary_list") {
      response.set_content(
          diaryListPage(member, intParam(request, "year", 0), intParam(request, "month", 0), page),
          kHtml);
    } else if (action == "page_h_diary_edit" || action == "page_fh_diary") {
      const DemoEntry* entry = findById(member.entries, intParam(request, "target_c_diary_id", 0));
      // A missing id reads as 0 and, like an unknown id, gives the 404 page.
      if (!entry) return notFound(response);
      response.set_content(action == "page_h_diary_edit" ? diaryEditPage(*entry)
                                                         : diaryViewPage(member, *entry, page),
                           kHtml);
    } else if (action == "page_fh_album_list") {
      response.set_content(albumListPage(member, page), kHtml);
    } else if (action == "page_fh_album") {
      const DemoAlbum* album = findById(member.albums, intParam(request, "target_c_album_id", 0));
      if (!album) return notFound(response);
      response.set_content(albumPage(member, *album, page), kHtml);
    } else if (action == "page_fh_album_image_show") {
      const int pictureId = intParam(request, "target_c_album_image_id", 0);
      // Picture ids are searched across every album, and the first album that holds the id is used
      // for the page.
      for (const DemoAlbum& album : member.albums)
        if (const DemoPicture* picture = findById(album.pictures, pictureId))
          return response.set_content(pictureShowPage(album, *picture), kHtml);
      notFound(response);
    } else {
      notFound(response);
    }
  }

  void image(const httplib::Request& request, httplib::Response& response) {
    // The file name must match a generated image exactly; anything else gets the 404 page.
    auto image = images.find(request.get_param_value("filename"));
    if (image == images.end()) return notFound(response);
    response.set_content(image->second, "image/png");
  }

  // Every SNS page and image needs a signed-in session.
  httplib::Server::Handler signedInOnly(void (Impl::*handler)(const httplib::Request&,
                                                              httplib::Response&)) {
    return [this, handler](const httplib::Request& request, httplib::Response& response) {
      // Without a valid session, the request is redirected to the portal and the handler never
      // runs.
      if (!signedIn(request)) return response.set_redirect(kPortalPath);
      (this->*handler)(request, response);
    };
  }

  void routes() {
    auto redirectTo = [](const char* location) {
      return [location](const httplib::Request&, httplib::Response& response) {
        response.set_redirect(location);
      };
    };
    // Without it every response waits out a delayed ACK between headers and body.
    server.set_tcp_nodelay(true);
    server.Get("/", redirectTo(kPortalPath));
    server.Get("/portal", redirectTo(kPortalPath));
    server.Get("/sns", redirectTo("/sns/"));
    server.Get("/portal/", [this](const httplib::Request&, httplib::Response& response) {
      response.set_content(portalPage(member, ""), kHtml);
    });
    server.Get("/portal/help", [this](const httplib::Request&, httplib::Response& response) {
      response.set_content(portalHelpPage(member), kHtml);
    });
    auto signIn = [this](const httplib::Request& request, httplib::Response& response) {
      signInRequest(request, response);
    };
    // Sign-in is routed for GET as well as POST, with the same handler for both.
    server.Get("/portal/login", signIn);
    server.Post("/portal/login", signIn);
    server.Get("/sns/js/comment.js", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("// Comment helpers: none needed in the demo.\n",
                           "text/javascript; charset=UTF-8");
    });
    // This one route serves every SNS page, which snsPage picks by its "a" parameter.
    server.Get("/sns/", signedInOnly(&Impl::snsPage));
    server.Get("/sns/img.php", signedInOnly(&Impl::image));
    server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
      // Only a 404 with no body is filled in, so the page that notFound has already set is kept.
      if (response.status == 404 && response.body.empty())
        response.set_content(notFoundPage(), kHtml);
    });
  }
};

DemoSite::DemoSite(int port) : m_impl(std::make_unique<Impl>()) {
  m_impl->routes();
  // Port 0 lets the server pick any free port, which is then stored in m_port.
  if (port == 0) {
    m_port = m_impl->server.bind_to_any_port("127.0.0.1");
    if (m_port <= 0) throw std::runtime_error("demo site: no free port on 127.0.0.1");
  } else {
    if (!m_impl->server.bind_to_port("127.0.0.1", port))
      throw std::runtime_error("demo site: cannot listen on 127.0.0.1:" + std::to_string(port) +
                               " (port in use?)");
    m_port = port;
  }
  // listen_after_bind blocks on this thread until stop() is called or serving fails.
  m_impl->thread = std::thread([this] {
    m_impl->server.listen_after_bind();
    m_impl->listened = true;
  });
  // stop() does nothing until the loop runs, so the destructor must not come before it.
  while (!m_impl->server.is_running() && !m_impl->listened)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The loop returned without ever running. Because a throwing constructor means no destructor,
  // the thread is joined here before throwing.
  if (!m_impl->server.is_running()) {
    m_impl->thread.join();
    throw std::runtime_error("demo site: cannot serve on 127.0.0.1:" + std::to_string(m_port));
  }
}

DemoSite::~DemoSite() {
  // stop() ends the serving loop, and join waits for the thread to finish.
  m_impl->server.stop();
  if (m_impl->thread.joinable()) m_impl->thread.join();
}

std::string DemoSite::origin() const {
  return "http://127.0.0.1:" + std::to_string(m_port);
}
std::string DemoSite::baseUrl() const {
  return origin() + "/sns/";
}
std::string DemoSite::portalUrl() const {
  return origin() + "/portal/";
}

std::vector<std::string> DemoSite::signIn() {
  // This uses the same session table as a form sign-in. It returns plain "name=value" strings in
  // the order authchallenge, PHPSESSID, snsip, without the portal_lang cookie.
  const Session session = m_impl->newSession();
  return {"authchallenge=" + session.authChallenge, "PHPSESSID=" + session.sessionId,
          "snsip=" + session.snsIp};
}

}  // namespace mirebay::demo
