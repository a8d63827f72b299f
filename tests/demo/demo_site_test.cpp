// The demo site's pages must be exactly what the exporter's extractors read: each page is
// fetched over loopback and run through them, and what comes out must be the sample member.
#include "demo_site.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "demo_content.h"
#include "model/links.h"
#include "model/records.h"
#include "model/session_cookies.h"
#include "pages/album_pages.h"
#include "pages/diary_list_pages.h"
#include "pages/diary_pages.h"

namespace mirebay::demo {
namespace {

// Lets sample times be compared directly with the dates the page parsers return.
DateTime toDateTime(const DemoTime& time) {
  return makeDateTime(time.year, time.month, time.day, time.hour, time.minute);
}

// Reduces image URLs to bare file names, in order, so they can be compared with the file-name
// lists in the sample member.
std::vector<std::string> fileNames(const std::vector<std::string>& urls) {
  std::vector<std::string> names;
  for (const std::string& url : urls) names.push_back(extractImageFileName(url));
  return names;
}

// Each test gets a fresh DemoSite. m_site is declared before m_client, so the site's port is
// already known when the client is built on loopback.
class DemoSiteTest : public ::testing::Test {
 protected:
  DemoSite m_site;
  httplib::Client m_client{"127.0.0.1", m_site.port()};
  std::string m_cookies;  // Cookie header of a signed-in session

  void SetUp() override {
    // Joins every cookie from signIn into one Cookie header value, for example "a=1; b=2".
    for (const std::string& cookie : m_site.signIn())
      m_cookies += (m_cookies.empty() ? "" : "; ") + cookie;
  }

  // Takes an absolute URL that must start with the site's origin plus "/". The origin is cut off,
  // because the client already targets that host and port. With empty cookies, no Cookie header is
  // sent at all.
  httplib::Result fetch(const std::string& url, const std::string& cookies) {
    EXPECT_EQ(url.rfind(m_site.origin() + "/", 0), 0u) << url;
    httplib::Headers headers;
    if (!cookies.empty()) headers.emplace("Cookie", cookies);
    httplib::Result result = m_client.Get(url.substr(m_site.origin().size()), headers);
    EXPECT_TRUE(result) << url;
    return result;
  }

  // A page of a signed-in session; every page, even one past the end of a list, answers 200.
  std::string signedInPage(const std::string& url) {
    httplib::Result result = fetch(url, m_cookies);
    // A failed request yields an empty body, so the parse loops below see no links and stop
    // instead of running on.
    if (!result) return "";
    EXPECT_EQ(result->status, 200) << url;
    return result->body;
  }
};

// A correct login answers 303 and sends the browser to the home page. Its cookies carry path=/ and
// no HttpOnly flag.
TEST_F(DemoSiteTest, PortalSignInSetsScriptReadableSessionCookies) {
  httplib::Result result = m_client.Post(
      "/portal/login", httplib::Params{{"login_id", "hanako"}, {"password", "demo1234"}});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 303);
  EXPECT_EQ(result->get_header_value("Location"), "/sns/?m=pc&a=page_h_home");

  std::string cookies;
  std::set<std::string> names;
  auto [header, end] = result->headers.equal_range("Set-Cookie");
  for (; header != end; ++header) {
    const std::string& setCookie = header->second;
    EXPECT_NE(setCookie.find("; path=/"), std::string::npos) << setCookie;
    EXPECT_EQ(setCookie.find("HttpOnly"), std::string::npos) << setCookie;
    names.insert(setCookie.substr(0, setCookie.find('=')));
    // Only the name=value part of each Set-Cookie, before the first ';', goes into the Cookie
    // header that is sent back.
    cookies += (cookies.empty() ? "" : "; ") + setCookie.substr(0, setCookie.find(';'));
  }
  EXPECT_EQ(names, (std::set<std::string>{"authchallenge", "PHPSESSID", "snsip", "portal_lang"}));
  // Of the four cookies set, only three pass filterSessionCookies.
  EXPECT_EQ(filterSessionCookies(cookies).size(), 3u);

  result = fetch(m_site.origin() + "/sns/?m=pc&a=page_h_home", cookies);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  for (const char* link : {"a=page_fh_diary_list", "a=page_fh_album_list", "target=\"_blank\""})
    EXPECT_NE(result->body.find(link), std::string::npos) << link;

  // A wrong password answers 200 with no cookies at all, so no session exists to carry on with.
  result = m_client.Post("/portal/login",
                         httplib::Params{{"login_id", "hanako"}, {"password", "wrong"}});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  EXPECT_FALSE(result->has_header("Set-Cookie"));
}

TEST_F(DemoSiteTest, RequestsWithoutAnIssuedSessionAreSentToThePortal) {
  const std::vector<std::string> session = m_site.signIn();  // authchallenge, PHPSESSID, snsip
  const std::vector<std::string> other = m_site.signIn();
  // Each case lacks one complete issued session. A mix of two real sessions is also refused, so
  // the three cookies must all come from the same sign-in.
  const std::map<std::string, std::string> cases = {
      {"no cookie", ""},
      {"two of three", session[0] + "; " + session[1]},
      {"unknown values", "authchallenge=x; PHPSESSID=y; snsip=z"},
      {"two sessions mixed", session[0] + "; " + other[1] + "; " + session[2]},
  };
  for (const auto& [name, cookies] : cases) {
    for (const char* target :
         {"/sns/?m=pc&a=page_fh_diary_list", "/sns/", "/sns/img.php?filename=d_2_1.png&m=pc"}) {
      httplib::Result result = fetch(m_site.origin() + target, cookies);
      ASSERT_TRUE(result);
      EXPECT_EQ(result->status, 302) << name << " " << target;
      EXPECT_EQ(result->get_header_value("Location"), "/portal/") << name << " " << target;
    }
  }
  // The portal itself must stay reachable without cookies, since every refused request is sent
  // there.
  httplib::Result result = fetch(m_site.portalUrl(), "");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
}

TEST_F(DemoSiteTest, DiaryPagesYieldTheSampleEntriesVerbatim) {
  const std::string listUrl = m_site.baseUrl() + "?m=pc&a=page_fh_diary_list";
  // The list page links three months, and the second one is 2012/5.
  const std::vector<std::string> months = parseMonthLinks(listUrl, signedInPage(listUrl));
  ASSERT_EQ(months.size(), 3u);
  EXPECT_EQ(months[1], listUrl + "&year=2012&month=5");

  std::vector<std::string> editLinks;
  std::vector<int> pagesWithLinks;
  for (const std::string& month : months) {
    int page = 1;
    // Pages are fetched until one yields no edit links, so page - 1 counts the pages that had
    // links. {1, 2, 1} means the middle month spans two pages.
    for (std::vector<std::string> links;
         !(links = parseEditLinks(month, signedInPage(month + "&page=" + std::to_string(page))))
              .empty();
         ++page)
      editLinks.insert(editLinks.end(), links.begin(), links.end());
    pagesWithLinks.push_back(page - 1);
  }
  EXPECT_EQ(pagesWithLinks, (std::vector<int>{1, 2, 1}));

  const auto& entries = sampleMember().entries;
  // The edit links must come out in the same order as the sample entries, because they are matched
  // by index.
  ASSERT_EQ(editLinks.size(), entries.size());
  std::size_t images = 0, comments = 0, commentPhotos = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const DemoEntry& expected = entries[i];
    SCOPED_TRACE(editLinks[i]);
    EXPECT_EQ(editLinks[i], m_site.baseUrl() + "?m=pc&a=page_h_diary_edit&target_c_diary_id=" +
                                std::to_string(expected.id));
    DiaryEntry entry;
    parseDiaryEdit(editLinks[i], signedInPage(editLinks[i]), entry);
    EXPECT_EQ(entry.subject, expected.subject);
    EXPECT_EQ(entry.body, expected.body);
    EXPECT_EQ(entry.category, expected.category);
    EXPECT_EQ(visibilityName(entry.visibility), expected.flag);
    EXPECT_EQ(fileNames(entry.images), expected.images);
    images += entry.images.size();

    const std::string viewUrl = diaryViewUrl(editLinks[i]);
    EXPECT_EQ(parseDiaryDate(viewUrl, signedInPage(viewUrl)), toDateTime(expected.time));

    std::vector<DiaryComment> all;
    // Comments are read in ascending order, page by page, until an empty page. No page may hold
    // more than kCommentsPerPage.
    for (int page = 1;; ++page) {
      const std::string pageUrl = viewUrl + "&order=asc&page=" + std::to_string(page);
      std::vector<DiaryComment> found = parseDiaryComments(pageUrl, signedInPage(pageUrl)).comments;
      if (found.empty()) break;
      EXPECT_LE(found.size(), std::size_t(kCommentsPerPage));
      all.insert(all.end(), found.begin(), found.end());
    }
    ASSERT_EQ(all.size(), expected.comments.size());
    for (std::size_t c = 0; c < all.size(); ++c) {
      EXPECT_EQ(all[c].date, toDateTime(expected.comments[c].time));
      EXPECT_EQ(all[c].name, expected.comments[c].name);
      EXPECT_EQ(all[c].body, expected.comments[c].body);
      EXPECT_EQ(fileNames(all[c].images), expected.comments[c].photos);
      commentPhotos += all[c].images.size();
    }
    comments += all.size();
  }
  EXPECT_EQ(images, 4u);
  EXPECT_EQ(comments, 8u);
  EXPECT_EQ(commentPhotos, 4u);
  // Entry 3, with 4 comments, makes the paging loop cross a page boundary. Entry 2 has none, so
  // its first page is already empty.
  EXPECT_EQ(entries[3].comments.size(), 4u);  // two comment pages
  EXPECT_TRUE(entries[2].comments.empty());
}

TEST_F(DemoSiteTest, AlbumPagesYieldTheSampleAlbumsVerbatim) {
  const std::string base = m_site.baseUrl();
  std::vector<std::string> albumLinks;
  int listPages = 0;
  // listPages ends as the number of album list pages that yielded links; the demo has 2.
  for (std::vector<std::string> links;
       !(links = parseAlbumLinks(base, signedInPage(base + "?m=pc&a=page_fh_album_list&page=" +
                                                    std::to_string(listPages + 1))))
            .empty();
       ++listPages)
    albumLinks.insert(albumLinks.end(), links.begin(), links.end());
  EXPECT_EQ(listPages, 2);

  // Maps the sample's Japanese visibility labels to the names visibilityName returns.
  const std::map<std::string, std::string> flags = {
      {"全員に公開", "public"}, {"マイフレンドまで公開", "friend"}, {"公開しない", "private"}};
  const auto& albums = sampleMember().albums;
  ASSERT_EQ(albumLinks.size(), albums.size());
  std::size_t pictures = 0, covers = 0;
  for (std::size_t i = 0; i < albums.size(); ++i) {
    const DemoAlbum& expected = albums[i];
    SCOPED_TRACE(albumLinks[i]);
    const std::string albumPage = signedInPage(albumLinks[i]);
    const Album album = parseAlbum(base, albumPage, albumLinks[i]);
    EXPECT_EQ(album.title, expected.title);
    EXPECT_EQ(album.description, expected.description);
    EXPECT_EQ(extractImageFileName(album.cover), expected.cover);
    // Only albums whose parsed cover is non-empty are counted; 2 of the 3 albums have one.
    if (!album.cover.empty()) {
      EXPECT_EQ(album.cover, base + "img.php?filename=" + expected.cover + "&m=pc");
      ++covers;
    }
    EXPECT_EQ(visibilityName(album.visibility), flags.at(expected.visibility));
    EXPECT_EQ(album.date, toDateTime(expected.created));

    // The album page itself is picture page 1, so later pages start at 2 and end at the first
    // empty one.
    std::vector<AlbumPicture> found = parseAlbumPictures(base, albumPage);
    for (int page = 2;; ++page) {
      auto more =
          parseAlbumPictures(base, signedInPage(albumLinks[i] + "&page=" + std::to_string(page)));
      if (more.empty()) break;
      found.insert(found.end(), more.begin(), more.end());
    }
    ASSERT_EQ(found.size(), expected.pictures.size());
    for (std::size_t p = 0; p < found.size(); ++p) {
      EXPECT_EQ(found[p].image,
                base + "img.php?filename=" + expected.pictures[p].fileName + "&m=pc");
      EXPECT_EQ(found[p].description, expected.pictures[p].caption);
    }
    pictures += found.size();
  }
  EXPECT_EQ(covers, 2u);
  EXPECT_EQ(pictures, 10u);
}

TEST_F(DemoSiteTest, EveryImageIsADistinctPng) {
  std::set<std::string> bodies;
  for (const std::string& name : demoImageNames()) {
    httplib::Result result =
        fetch(m_site.baseUrl() + "img.php?filename=" + name + "&m=pc&w=120&h=90", m_cookies);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200) << name;
    EXPECT_EQ(result->get_header_value("Content-Type"), "image/png") << name;
    EXPECT_EQ(result->body.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << name;
    bodies.insert(result->body);
  }
  // Because the set removes duplicates, 21 bodies means no two demo images share the same bytes.
  EXPECT_EQ(bodies.size(), 21u);

  // A file name the site does not know answers 404 rather than an empty image.
  httplib::Result missing = fetch(m_site.baseUrl() + "img.php?filename=none.png&m=pc", m_cookies);
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
}

}  // namespace
}  // namespace mirebay::demo
