// The demo site exported by the real headless runner, its archive rendered in the browser engine.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QProcess>
#include <QTimer>

#include "archive/offline_archive.h"
#include "archive_fixture.h"
#include "browser_crawl.h"

namespace mirebay::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

#if defined(MIREBAY_DEMO_SITE_PATH) && defined(MIREBAY_HEADLESS_PATH)

// The demo site on a free port, stopped at the end.
class DemoSite {
 public:
  DemoSite() {
    m_process.start(MIREBAY_DEMO_SITE_PATH, {});
    if (m_process.waitForReadyRead(20000)) m_port = m_process.readLine().trimmed().toInt();
  }
  ~DemoSite() {
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) m_process.kill();
  }
  QString url(const QString& path) const {
    return QString("http://127.0.0.1:%1/%2").arg(m_port).arg(path);
  }
  int port() const { return m_port; }

 private:
  QProcess m_process;
  int m_port = 0;
};

// Signs the sample member in as the portal's form does; returns the cookies in
// document.cookie form.
QString signIn(const DemoSite& site) {
  QNetworkAccessManager network;
  QNetworkReply* reply = network.get(
      QNetworkRequest(QUrl(site.url("portal/login?login_id=hanako&password=demo1234"))));
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(20000, &loop, &QEventLoop::quit);
  loop.exec();
  reply->deleteLater();
  // The sign-in answers with a redirect; its cookies are in the jar, as in a browser.
  QStringList cookies;
  for (const QNetworkCookie& cookie : network.cookieJar()->cookiesForUrl(QUrl(site.url("sns/")))) {
    cookies << QString::fromUtf8(cookie.name() + "=" + cookie.value());
  }
  return cookies.join("; ");
}

// Runs the headless runner from a copy in folder, since it writes beside its own executable.
bool exportDemo(const DemoSite& site, const fs::path& folder) {
  const fs::path runner = folder / "mirebay-headless";
  fs::copy_file(MIREBAY_HEADLESS_PATH, runner);
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("MIREBAY_SNS_BASE_URL", site.url("sns/"));
  process.setProcessEnvironment(environment);
  process.start(QString::fromStdString(runner.string()), {});
  process.write(signIn(site).toUtf8());
  process.closeWriteChannel();
  return process.waitForFinished(240000) && process.exitCode() == 0;
}

// What the browser makes of a text as character data: references decoded, markup untouched.
QString asCharacterData(const std::string& raw) {
  const QString literal = QString::fromStdString(json(raw).dump());
  return browser()
      .evaluate("(() => { const t = document.createElement('textarea'); t.innerHTML = " + literal +
                "; return t.value; })()")
      .toString();
}

TEST(DemoArchiveInBrowser, EverySubjectTitleAndImageOfTheDemoExportIsThere) {
  TempFolder folder;
  DemoSite site;
  ASSERT_NE(site.port(), 0);
  ASSERT_TRUE(exportDemo(site, folder.path()));
  fs::path document;
  for (const auto& file : fs::directory_iterator(folder.path())) {
    if (file.path().extension() == ".txt") document = file.path();
  }
  const ArchiveResult result = writeArchive(document);
  EXPECT_EQ(result.missingImages, std::vector<std::string>{});
  ASSERT_GT(result.entries, 0);
  ASSERT_GT(result.albums, 0);

  const json exported = json::parse(readText(document));
  std::multiset<std::string> subjects, titles;
  browser().clearLogs();
  ASSERT_TRUE(browser().load(result.indexPage));
  for (const json& entry : exported["entries"]) {
    subjects.insert(asCharacterData(entry["subject"]).toStdString());
  }
  for (const json& album : exported["albums"]) {
    titles.insert(asCharacterData(album["subject"]).toStdString());
  }

  std::multiset<std::string> shownSubjects, shownTitles;
  int images = 0;
  crawl(result.indexPage, [&](const fs::path& page) {
    for (const std::string& s : stdStrings("Array.from(document.querySelectorAll('article.entry "
                                           "h2'), h => h.textContent)")) {
      shownSubjects.insert(s);
    }
    if (page.filename() == "albums.html") {
      shownTitles = stdStrings(
          "Array.from(document.querySelectorAll('.album-card h2'), h => "
          "h.textContent)");
    }
    ASSERT_TRUE(browser().loadAllImages());
    images += browser().evaluate("document.images.length").toInt();
    EXPECT_EQ(strings("Array.from(document.images).filter(i => !(i.naturalWidth > 0)).map(i => "
                      "i.src)"),
              QStringList());
    for (const char* nav : {"a[rel=prev]", "a[rel=next]", "a.up"}) {
      const QString href =
          browser()
              .evaluate(QString("document.querySelector('%1')?.href ?? ''").arg(nav))
              .toString();
      if (!href.isEmpty()) {
        EXPECT_TRUE(fs::exists(QUrl(href).toLocalFile().toStdString())) << nav;
      }
    }
  });
  EXPECT_EQ(shownSubjects, subjects);
  EXPECT_EQ(shownTitles, titles);
  EXPECT_GT(images, 0);
  expectOnlyLocalRequests();
}

#else

TEST(DemoArchiveInBrowser, EverySubjectTitleAndImageOfTheDemoExportIsThere) {
  GTEST_SKIP() << "built without the demo site and the headless runner";
}

#endif

}  // namespace
}  // namespace mirebay::test
