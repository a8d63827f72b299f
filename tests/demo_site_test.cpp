// The demo site's pages must be exactly what the exporter's extractors read: each page is
// fetched over loopback and run through them, and what comes out must be the sample member.
#include <gtest/gtest.h>
#include <httplib.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "DemoContent.h"
#include "DemoSite.h"
#include "UCommon.h"

namespace mirebay::demo {
namespace {

// Turns a sample time into the parsers' date type, to the minute, so expected and parsed dates
// compare with EXPECT_EQ.
TDateTime ToDateTime(const TDemoTime& ATime) {
  return MakeDateTime(ATime.Year, ATime.Month, ATime.Day, ATime.Hour, ATime.Minute);
}

// Reduces each image URL to its file name, the form in which the sample member lists its images.
std::vector<std::string> FileNames(const TStringList& AURLs) {
  std::vector<std::string> names;
  for (const std::string& url : AURLs) names.push_back(ExtractImageFileName(url));
  return names;
}

// Each test gets its own running demo site, a loopback client on its port and the cookies of one
// signed-in session.
class DemoSiteTest : public ::testing::Test {
 protected:
  TDemoSite FSite;
  // Members initialize in declaration order, so FSite is already built when its port is read here;
  // moving FClient above FSite would break that.
  httplib::Client FClient{"127.0.0.1", FSite.Port()};
  std::string FCookies;  // Cookie header of a signed-in session

  // Joins the cookies from SignIn into one Cookie header, e.g. a=1 and b=2 become "a=1; b=2".
  void SetUp() override {
    for (const std::string& cookie : FSite.SignIn())
      FCookies += (FCookies.empty() ? "" : "; ") + cookie;
  }

  // Sends only the path and query of a URL on the site's origin; a URL elsewhere fails the first
  // check. An empty ACookies sends no Cookie header, and a failed request is recorded but still
  // returned for the caller to test.
  httplib::Result Get(const std::string& AURL, const std::string& ACookies) {
    EXPECT_EQ(AURL.rfind(FSite.Origin() + "/", 0), 0u) << AURL;
    httplib::Headers headers;
    if (!ACookies.empty()) headers.emplace("Cookie", ACookies);
    httplib::Result result = FClient.Get(AURL.substr(FSite.Origin().size()), headers);
    EXPECT_TRUE(result) << AURL;
    return result;
  }

  // A page of a signed-in session; every page, even one past the end of a list, answers 200.
  std::string Page(const std::string& AURL) {
    httplib::Result result = Get(AURL, FCookies);
    if (!result) return "";
    EXPECT_EQ(result->status, 200) << AURL;
    return result->body;
  }
};

TEST_F(DemoSiteTest, PortalSignInSetsScriptReadableSessionCookies) {
  // Correct credentials answer 303 to the home page and set the session cookies.
  httplib::Result result = FClient.Post(
      "/portal/login", httplib::Params{{"login_id", "hanako"}, {"password", "demo1234"}});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 303);
  EXPECT_EQ(result->get_header_value("Location"), "/sns/?m=pc&a=page_h_home");

  std::string cookies;
  std::set<std::string> names;
  auto [header, end] = result->headers.equal_range("Set-Cookie");
  for (; header != end; ++header) {
    const std::string& setCookie = header->second;
    // Every cookie must be sent for the whole site and stay readable by scripts, so none may be
    // HttpOnly.
    EXPECT_NE(setCookie.find("; path=/"), std::string::npos) << setCookie;
    EXPECT_EQ(setCookie.find("HttpOnly"), std::string::npos) << setCookie;
    names.insert(setCookie.substr(0, setCookie.find('=')));
    // Keeps each cookie's name=value part, building the Cookie header a browser would send back.
    cookies += (cookies.empty() ? "" : "; ") + setCookie.substr(0, setCookie.find(';'));
  }
  EXPECT_EQ(names, (std::set<std::string>{"authchallenge", "PHPSESSID", "snsip", "portal_lang"}));
  // Only three of the four cookies count as session cookies.
  EXPECT_EQ(FilterSessionCookies(cookies).size(), 3u);

  result = Get(FSite.Origin() + "/sns/?m=pc&a=page_h_home", cookies);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  for (const char* link : {"a=page_fh_diary_list", "a=page_fh_album_list", "target=\"_blank\""})
    EXPECT_NE(result->body.find(link), std::string::npos) << link;

  // A wrong password shows the form again with 200 and issues no cookie.
  result =
      FClient.Post("/portal/login", httplib::Params{{"login_id", "hanako"}, {"password", "wrong"}});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  EXPECT_FALSE(result->has_header("Set-Cookie"));
}

TEST_F(DemoSiteTest, RequestsWithoutAnIssuedSessionAreSentToThePortal) {
  const TStringList session = FSite.SignIn();  // authchallenge, PHPSESSID, snsip
  const TStringList other = FSite.SignIn();
  // A cookie set is accepted only whole and from one session: missing, unknown or mixed values are
  // all turned away.
  const std::map<std::string, std::string> cases = {
      {"no cookie", ""},
      {"two of three", session[0] + "; " + session[1]},
      {"unknown values", "authchallenge=x; PHPSESSID=y; snsip=z"},
      {"two sessions mixed", session[0] + "; " + other[1] + "; " + session[2]},
  };
  for (const auto& [name, cookies] : cases) {
    // List pages, the /sns/ root and images are all guarded the same way.
    for (const char* target :
         {"/sns/?m=pc&a=page_fh_diary_list", "/sns/", "/sns/img.php?filename=d_2_1.png&m=pc"}) {
      httplib::Result result = Get(FSite.Origin() + target, cookies);
      ASSERT_TRUE(result);
      EXPECT_EQ(result->status, 302) << name << " " << target;
      EXPECT_EQ(result->get_header_value("Location"), "/portal/") << name << " " << target;
    }
  }
  // The portal itself is reachable without cookies.
  httplib::Result result = Get(FSite.PortalURL(), "");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
}

TEST_F(DemoSiteTest, DiaryPagesYieldTheSampleEntriesVerbatim) {
  const std::string listURL = FSite.BaseURL() + "?m=pc&a=page_fh_diary_list";
  // The diary list links to three months; the second is the list URL with its year and month
  // appended.
  const TStringList months = ParseMonthLinks(listURL, Page(listURL));
  ASSERT_EQ(months.size(), 3u);
  EXPECT_EQ(months[1], listURL + "&year=2012&month=5");

  TStringList editLinks;
  std::vector<int> pagesWithLinks;
  for (const std::string& month : months) {
    int page = 1;
    // Reads a month's pages from 1 until one gives no edit links; since every page answers 200,
    // page - 1 is the count of pages that had links.
    for (TStringList links;
         !(links = ParseEditLinks(month, Page(month + "&page=" + std::to_string(page)))).empty();
         ++page)
      editLinks.insert(editLinks.end(), links.begin(), links.end());
    pagesWithLinks.push_back(page - 1);
  }
  // The middle month spreads over two pages.
  EXPECT_EQ(pagesWithLinks, (std::vector<int>{1, 2, 1}));

  const auto& entries = SampleMember().Entries;
  ASSERT_EQ(editLinks.size(), entries.size());
  std::size_t images = 0, comments = 0, commentPhotos = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const TDemoEntry& expected = entries[i];
    SCOPED_TRACE(editLinks[i]);
    // Edit links come in the sample's entry order, one per entry id.
    EXPECT_EQ(editLinks[i], FSite.BaseURL() + "?m=pc&a=page_h_diary_edit&target_c_diary_id=" +
                                std::to_string(expected.Id));
    TDiaryData entry;
    ParseDiaryEdit(editLinks[i], Page(editLinks[i]), entry);
    EXPECT_EQ(entry.Subject, expected.Subject);
    EXPECT_EQ(entry.Body, expected.Body);
    EXPECT_EQ(entry.Category, expected.Category);
    EXPECT_EQ(PublicFlagToStr(entry.PublicFlag), expected.Flag);
    EXPECT_EQ(FileNames(entry.Images), expected.Images);
    images += entry.Images.size();

    // The entry time is read from the view page, not from the edit form.
    const std::string viewURL = DiaryViewURL(editLinks[i]);
    EXPECT_EQ(ParseDiaryDate(viewURL, Page(viewURL)), ToDateTime(expected.Time));

    std::vector<TDiaryComment> all;
    // Comments are read oldest first until an empty page; no page may hold more than
    // kCommentsPerPage.
    for (int page = 1;; ++page) {
      const std::string pageURL = viewURL + "&order=asc&page=" + std::to_string(page);
      std::vector<TDiaryComment> found = ParseDiaryComments(pageURL, Page(pageURL));
      if (found.empty()) break;
      EXPECT_LE(found.size(), std::size_t(kCommentsPerPage));
      all.insert(all.end(), found.begin(), found.end());
    }
    ASSERT_EQ(all.size(), expected.Comments.size());
    for (std::size_t c = 0; c < all.size(); ++c) {
      EXPECT_EQ(all[c].Date, ToDateTime(expected.Comments[c].Time));
      EXPECT_EQ(all[c].Name, expected.Comments[c].Name);
      EXPECT_EQ(all[c].Body, expected.Comments[c].Body);
      EXPECT_EQ(FileNames(all[c].Images), expected.Comments[c].Photos);
      commentPhotos += all[c].Images.size();
    }
    comments += all.size();
  }
  EXPECT_EQ(images, 4u);
  EXPECT_EQ(comments, 8u);
  EXPECT_EQ(commentPhotos, 4u);
  EXPECT_EQ(entries[3].Comments.size(), 4u);  // two comment pages
  // Entry 2 has no comments, so its first comment page is already empty.
  EXPECT_TRUE(entries[2].Comments.empty());
}

TEST_F(DemoSiteTest, AlbumPagesYieldTheSampleAlbumsVerbatim) {
  const std::string base = FSite.BaseURL();
  TStringList albumLinks;
  int listPages = 0;
  // List pages are numbered from 1; listPages counts the pages that yielded links, stopping at the
  // first empty one.
  for (TStringList links;
       !(links = ParseAlbumLinks(
             base, Page(base + "?m=pc&a=page_fh_album_list&page=" + std::to_string(listPages + 1))))
            .empty();
       ++listPages)
    albumLinks.insert(albumLinks.end(), links.begin(), links.end());
  EXPECT_EQ(listPages, 2);

  // Maps the sample's visibility labels to the names PublicFlagToStr gives.
  const std::map<std::string, std::string> flags = {
      {"全員に公開", "public"}, {"マイフレンドまで公開", "friend"}, {"公開しない", "private"}};
  const auto& albums = SampleMember().Albums;
  ASSERT_EQ(albumLinks.size(), albums.size());
  std::size_t pictures = 0, covers = 0;
  for (std::size_t i = 0; i < albums.size(); ++i) {
    const TDemoAlbum& expected = albums[i];
    SCOPED_TRACE(albumLinks[i]);
    const std::string albumPage = Page(albumLinks[i]);
    const TAlbumData album = ParseAlbum(base, albumPage, albumLinks[i]);
    EXPECT_EQ(album.Title, expected.Title);
    EXPECT_EQ(album.Description, expected.Description);
    // Runs for every album; only albums with a cover URL also check it in full and count toward
    // covers.
    EXPECT_EQ(ExtractImageFileName(album.CoverURL), expected.Cover);
    if (!album.CoverURL.empty()) {
      EXPECT_EQ(album.CoverURL, base + "img.php?filename=" + expected.Cover + "&m=pc");
      ++covers;
    }
    EXPECT_EQ(PublicFlagToStr(album.PublicFlag), flags.at(expected.Visibility));
    EXPECT_EQ(album.Date, ToDateTime(expected.Created));

    // Picture page 1 is the album page already fetched; later pages add &page=N from 2 until one
    // yields nothing.
    std::vector<TAlbumPicture> found = ParseAlbumPictures(base, albumPage);
    for (int page = 2;; ++page) {
      auto more = ParseAlbumPictures(base, Page(albumLinks[i] + "&page=" + std::to_string(page)));
      if (more.empty()) break;
      found.insert(found.end(), more.begin(), more.end());
    }
    ASSERT_EQ(found.size(), expected.Pictures.size());
    for (std::size_t p = 0; p < found.size(); ++p) {
      // Pictures must come back in sample order with absolute image URLs and their captions.
      EXPECT_EQ(found[p].URL, base + "img.php?filename=" + expected.Pictures[p].FileName + "&m=pc");
      EXPECT_EQ(found[p].Description, expected.Pictures[p].Caption);
    }
    pictures += found.size();
  }
  EXPECT_EQ(covers, 2u);
  EXPECT_EQ(pictures, 10u);
}

TEST_F(DemoSiteTest, EveryImageIsADistinctPng) {
  std::set<std::string> bodies;
  for (const std::string& name : DemoImageNames()) {
    // Requests carry the thumbnail size parameters; each must still answer 200 with a PNG body.
    httplib::Result result =
        Get(FSite.BaseURL() + "img.php?filename=" + name + "&m=pc&w=120&h=90", FCookies);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200) << name;
    EXPECT_EQ(result->get_header_value("Content-Type"), "image/png") << name;
    // The first eight bytes must be the PNG file signature.
    EXPECT_EQ(result->body.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << name;
    bodies.insert(result->body);
  }
  // Identical images would collapse in the set, so 21 distinct bodies are required.
  EXPECT_EQ(bodies.size(), 21u);

  // An unknown file name answers 404 even within a valid session.
  httplib::Result missing = Get(FSite.BaseURL() + "img.php?filename=none.png&m=pc", FCookies);
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
}

}  // namespace
}  // namespace mirebay::demo
