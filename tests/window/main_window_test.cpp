#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "demo_site.h"
#include "generated_account.h"
#include "run/export_run.h"
#include "sns_page.h"
#include "temp_dir.h"
#include "window_harness.h"

namespace mirebay::test {
namespace {

using Step = ScriptedRun::Step;
using ProgressStep = ScriptedRun::ProgressStep;
using CompleteStep = ScriptedRun::CompleteStep;
using FailStep = ScriptedRun::FailStep;

TEST(SnsPageTest, BeginsWithTheNormalisedBaseUrlLettersCaseless) {
  struct Case {
    const char* url;
    bool expected;
  } cases[] = {
      {"https://sns.example.org/sns/", true},
      {"https://sns.example.org/sns/?m=pc&a=page_h_home", true},
      {"HTTPS://SNS.Example.ORG/SNS/home", true},
      {"https://sns.example.org/sns", false},  // the base URL without its slash
      {"https://sns.example.org/sns2/", false},
      {"https://sns.example.org/portal/", false},
      {"http://sns.example.org/sns/", false},
      {"about:blank", false},
      {"", false},
      {"https://sns.example.org/sns%2F", true},        // percent-encoding decoded
      {"https://sns.example.org:443/sns/home", true},  // the default port
      {"https://sns.example.org:8443/sns/", false},
      {"https://sns.example.org/ｓns/", false},  // fullwidth letters are not ASCII
  };
  for (const Case& c : cases)
    EXPECT_EQ(isSnsPage(c.url, "https://sns.example.org/sns/"), c.expected) << c.url;
  EXPECT_TRUE(isSnsPage("https://sns.example.org/Sns/日記", "https://sns.example.org/sNS/"));
  EXPECT_TRUE(isSnsPage("http://localhost:80/%E4%BC%9A/x", "http://LOCALHOST/会/"));
  EXPECT_TRUE(isOnSnsHost("https://SNS.example.org/portal/", "https://sns.example.org/sns/"));
  EXPECT_FALSE(isOnSnsHost("https://example.org/sns/", "https://sns.example.org/sns/"));
}

// The SNS first, so that an SNS inside the portal's folder is the SNS; the portal's pages are
// those in the folder of its page.
TEST(SnsPageTest, TellsWhereAPageIs) {
  const char* const sns = "https://sns.example.org/sns/";
  const char* const portal = "https://www.example.org/login/index.php?p=1";
  struct Case {
    const char* url;
    const char* base;
    PageKind expected;
  } cases[] = {
      {"https://sns.example.org/sns/home", sns, PageKind::Sns},
      {"https://www.example.org/login/sns/home", "https://www.example.org/login/sns/",
       PageKind::Sns},
      {"https://www.example.org/login/form", sns, PageKind::Portal},
      {"about:blank", sns, PageKind::Portal},
      {"https://www.example.org/login2/", sns, PageKind::PortalHost},
      {"https://SNS.example.org/help", sns, PageKind::SnsHost},
      {"https://other.example.net/", sns, PageKind::Elsewhere},
  };
  for (const Case& c : cases) EXPECT_EQ(pageKind(c.url, c.base, portal), c.expected) << c.url;
}

TEST(MainWindowTest, StartsReadyWithTheDesignedLayout) {
  MainWindow window({"http://127.0.0.1:1/sns/", "http://127.0.0.1:1/会員/portal"}, idleRun());
  // The hint names the site and the folder.
  EXPECT_TRUE(hintLabel(window)->text().contains("保存先"))
      << hintLabel(window)->text().toStdString();
  EXPECT_TRUE(hintLabel(window)->text().contains("127.0.0.1 にログイン"))
      << hintLabel(window)->text().toStdString();
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(window.windowTitle(), "Mirebay Exporter");
  EXPECT_EQ(window.size(), QSize(940, 534));
  EXPECT_EQ(connectButton(window)->text(), "接続");
  EXPECT_EQ(urlEdit(window)->text(), "http://127.0.0.1:1/会員/portal");
  WindowState state = WindowState::of(window);
  EXPECT_TRUE(state.urlBoxEnabled && state.connectEnabled && state.browserEnabled);
  EXPECT_EQ(state.barMinimum, 0);
  EXPECT_EQ(state.barMaximum, 100);
  EXPECT_EQ(state.barValue, 0);
  // Nothing opens before 接続.
  EXPECT_TRUE(window.browser()->url().isEmpty());
  EXPECT_FALSE(runButton(window)->isVisible());

  // At the default size and larger: the address box stretches sideways, the buttons keep to
  // the top right, the browser takes all the extra room, hint and bar keep to the bottom.
  for (const QSize size : {QSize(940, 534), QSize(1240, 734)}) {
    window.resize(size);
    // Laid out once the controls' own parent has the new size.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.browser()->parentWidget()->size() == size; }));
    const QRect url = urlEdit(window)->geometry();
    const QRect connect = connectButton(window)->geometry();
    const QRect settings = settingsButton(window)->geometry();
    const QRect browser = window.browser()->geometry();
    const QRect hint = hintLabel(window)->geometry();
    const QRect bar = progressBar(window)->geometry();
    EXPECT_EQ(url.left(), 8);
    EXPECT_LT(url.right(), connect.left());
    EXPECT_LT(connect.right(), settings.left());
    EXPECT_EQ(settings.right(), size.width() - 9);
    EXPECT_EQ(browser.left(), 8);
    EXPECT_EQ(browser.width(), size.width() - 16);
    EXPECT_GT(browser.top(), connect.bottom());
    EXPECT_LT(browser.bottom(), hint.top());
    EXPECT_LT(hint.bottom(), bar.top());
    EXPECT_EQ(bar.bottom(), size.height() - 9);
    EXPECT_EQ(bar.width(), size.width() - 16);  // no run button before a run
    EXPECT_GE(browser.height(), size.height() - 100) << size.height();
  }

  // Tab order: URL box, Connect, Settings, browser.
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  urlEdit(window)->setFocus();
  QTest::keyClick(urlEdit(window), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), connectButton(window));
  QTest::keyClick(connectButton(window), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), settingsButton(window));
  QTest::keyClick(settingsButton(window), Qt::Key_Tab);
  QWidget* focus = QApplication::focusWidget();
  EXPECT_TRUE(focus == window.browser() || window.browser()->isAncestorOf(focus));
}

// A hint longer than the window is wide (a deep output folder) is shown whole, on a second
// line, and the layout keeps its places at the default size and larger.
TEST(MainWindowTest, LongHintIsShownWhole) {
  TempDir output;
  const std::filesystem::path folder = output.path() / "Documents" / "Mirebay Exporter" /
                                       "diary and albums, backed up every month" / "2026";
  std::filesystem::create_directories(folder);
  MainWindow window({"http://127.0.0.1:1/sns/", "about:blank", folder}, idleRun());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QLabel* hint = hintLabel(window);
  ASSERT_TRUE(hint->text().contains(QString::fromStdString(folder.string())))
      << hint->text().toStdString();
  for (const QSize size : {QSize(940, 534), QSize(1240, 734)}) {
    window.resize(size);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.browser()->parentWidget()->size() == size; }));
    QCoreApplication::processEvents();
    const QRect room = hint->contentsRect();
    const QFontMetrics metrics(hint->font());
    const QRect needed =
        metrics.boundingRect(QRect(0, 0, room.width(), 10000), Qt::TextWordWrap, hint->text());
    // Longer than one line at the default size.
    if (size.width() == 940) {
      ASSERT_GT(metrics.horizontalAdvance(hint->text()), room.width());
    }
    EXPECT_LE(needed.height(), room.height()) << size.width();
    EXPECT_LE(needed.width(), room.width()) << size.width();
    const QRect browser = window.browser()->geometry();
    const QRect bar = progressBar(window)->geometry();
    EXPECT_LT(browser.bottom(), hint->geometry().top());
    EXPECT_LT(hint->geometry().bottom(), bar.top());
    EXPECT_EQ(bar.bottom(), size.height() - 9);
    EXPECT_EQ(window.size(), size);
    EXPECT_GE(browser.height(), size.height() - 120) << size.height();
  }
}

TEST_F(WindowTest, ConnectOpensTheURLBoxAddress) {
  site().clearRequests();
  // The portal sets all three cookies, but it is no SNS page: nothing starts.
  urlEdit(window())->setText(siteUrl("/portal/").toString());
  QTest::mouseClick(connectButton(window()), Qt::LeftButton);
  // While signing in the address can still be corrected.
  WindowState clicked = WindowState::of(window());
  EXPECT_TRUE(clicked.urlBoxEnabled);
  EXPECT_TRUE(clicked.connectEnabled);
  EXPECT_TRUE(waitFor([&] { return window().browser()->url() == siteUrl("/portal/"); }));
  settle();
  std::vector<std::string> targets = site().requestTargets();
  EXPECT_NE(std::find(targets.begin(), targets.end(), "/portal/"), targets.end());
  EXPECT_EQ(script().starts(), 0);
  EXPECT_TRUE(window().browser()->isEnabled());
  EXPECT_EQ(urlEdit(window())->text(), siteUrl("/portal/").toString());
}

TEST_F(WindowTest, PagesThatStartNothing) {
  const char* targets[] = {
      "/portal/",           // three session cookies, outside the SNS
      "/sns/two/home",      // two of the three
      "/sns/four/home",     // the three, one of them twice
      "/sns/popup/target",  // no cookies
  };
  loadAndSettle(QUrl("about:blank"));
  for (const char* target : targets) loadAndSettle(siteUrl(target));
  EXPECT_EQ(script().starts(), 0);
  WindowState state = WindowState::of(window());
  EXPECT_TRUE(state.browserEnabled);
  EXPECT_FALSE(state.marquee());
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(WindowTest, SignedInPageStartsOneRunWithTheSessionCookies) {
  struct Case {
    const char* target;
    std::vector<std::string> cookies;
  } cases[] = {
      {"/sns/three/home", {"PHPSESSID=p1", "authchallenge=a1", "snsip=s1"}},
      {"/SNS/upper/home", {"PHPSESSID=p2", "authchallenge=a2", "snsip=s2"}},  // other case
  };
  int starts = 0;
  for (const Case& c : cases) {
    rearm();
    loadAndSettle(siteUrl(c.target));
    ASSERT_TRUE(waitFor([&] { return script().starts() == starts + 1; })) << c.target;
    ++starts;
    std::vector<std::string> cookies = script().lastCookies();
    std::sort(cookies.begin(), cookies.end());
    EXPECT_EQ(cookies, c.cookies);
    WindowState running = WindowState::of(window());
    EXPECT_FALSE(running.browserEnabled);
    EXPECT_TRUE(running.marquee());
    EXPECT_EQ(window().browser()->url(), siteUrl(c.target));  // the last page stays

    script().push(CompleteStep{});
    waitUntilReady();
  }
  EXPECT_EQ(m_boxes.size(), 2u);
}

TEST_F(WindowTest, ProgressThenCompletionThenReadyAgain) {
  QUrl home = siteUrl("/sns/three/home");
  urlEdit(window())->setText(home.toString());
  QTest::mouseClick(connectButton(window()), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return script().starts() == 1; }));
  EXPECT_TRUE(WindowState::of(window()).marquee());

  script().push(ProgressStep{0, 500});
  EXPECT_TRUE(waitFor([&] { return progressBar(window())->maximum() == 500; }));
  WindowState first = WindowState::of(window());
  EXPECT_EQ(first.barMinimum, 0);
  EXPECT_EQ(first.barValue, 0);

  script().push(ProgressStep{250, 500});
  EXPECT_TRUE(waitFor([&] { return progressBar(window())->value() == 250; }));

  // The page completes again while the run goes on: still one run.
  loadAndSettle(home);
  EXPECT_EQ(script().starts(), 1);

  script().push(CompleteStep{});
  ASSERT_TRUE(waitFor([&] { return !m_boxes.empty(); }));
  waitUntilReady();
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0].text, "エクスポートが完了しました。");
  EXPECT_EQ(m_boxes[0].title, "Mirebay Exporter");
  // The message comes while the window still looks busy.
  const WindowState& behind = m_boxes[0].behind;
  EXPECT_FALSE(behind.urlBoxEnabled || behind.connectEnabled || behind.browserEnabled);
  EXPECT_EQ(behind.barValue, 250);
  // The hint behind it already tells that the export has ended.
  EXPECT_EQ(behind.hint, "エクスポートが完了しました。");

  WindowState ready = WindowState::of(window());
  EXPECT_EQ(ready.barValue, 0);
  EXPECT_EQ(ready.barMaximum, 500);
  EXPECT_EQ(ready.urlBoxText, home.toString());
  EXPECT_EQ(window().browser()->url(), home);  // the page stays
  EXPECT_FALSE(script().running());
}

TEST_F(WindowTest, FailedRunIsReportedThenReadyAgain) {
  struct Case {
    std::vector<Step> before;
    int barMaximum;  // after the failure
  } cases[] = {
      {{ProgressStep{0, 500}, ProgressStep{120, 500}}, 500},
      {{}, 100},  // failed before its first report: the marquee ends too
  };
  for (const Case& c : cases) {
    m_boxes.clear();
    rearm();
    loadAndSettle(siteUrl("/sns/three/home"));
    ASSERT_TRUE(waitFor([&] { return script().running(); }));
    for (const Step& step : c.before) script().push(step);
    script().push(FailStep{"page http://127.0.0.1/sns/?m=pc lacks the diary subject"});
    ASSERT_TRUE(waitFor([&] { return !m_boxes.empty(); }));
    waitUntilReady();
    const BoxSeen& box = m_boxes[0];
    EXPECT_TRUE(box.text.startsWith("エクスポートできませんでした。")) << box.text.toStdString();
    // The technical line under the details, not in the sentence a person reads first.
    EXPECT_EQ(box.detail,
              "技術的な詳細（英語）:\npage http://127.0.0.1/sns/?m=pc lacks the diary subject");
    EXPECT_EQ(box.informative, "ファイルは何も作られていません。");
    EXPECT_FALSE(box.buttons.contains("続きから再開"));
    EXPECT_EQ(box.defaultButton, "閉じる");
    EXPECT_EQ(m_boxes[0].icon, QMessageBox::Critical);
    EXPECT_FALSE(m_boxes[0].behind.browserEnabled);
    EXPECT_EQ(m_boxes[0].behind.hint, box.text);
    WindowState ready = WindowState::of(window());
    EXPECT_EQ(ready.barValue, 0);
    EXPECT_EQ(ready.barMaximum, c.barMaximum);
    EXPECT_TRUE(waitFor([&] { return !script().running(); }));
  }
}

TEST_F(WindowTest, NewWindowRequestLoadsInTheSameBrowser) {
  const char* openers[] = {
      "document.getElementById('link').click()",
      "window.open('/sns/popup/target', 'other')",
  };
  for (const char* opener : openers) {
    loadAndSettle(siteUrl("/sns/popup/home"));
    int windows = QApplication::topLevelWidgets().size();
    window().browser()->page()->runJavaScript(opener);
    EXPECT_TRUE(waitFor([&] { return window().browser()->url() == siteUrl("/sns/popup/target"); }))
        << opener;
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
  }
}

// "続きから再開" in the failure box starts a run that goes on from the failed run's document: at
// once with the same session, or after signing in again when the session had expired. It is
// offered, as the default, only for a document that is on disk.
TEST_F(WindowTest, ResumeFromTheFailureBox) {
  TempDir output;
  const std::filesystem::path first = output.path() / "tavsns_20240101_120000.txt";
  const std::filesystem::path second = output.path() / "tavsns_20240101_130000.txt";
  writeFileBytes(first, "{");
  writeFileBytes(second, "{");
  m_answer = "続きから再開";
  loadAndSettle(siteUrl("/sns/three/home"));
  ASSERT_TRUE(waitFor([&] { return script().starts() == 1; }));
  EXPECT_TRUE(hintLabel(window())->text().startsWith("エクスポート中です。"))
      << hintLabel(window())->text().toStdString();
  script().push(FailStep{"GET failed", first});
  ASSERT_TRUE(waitFor([&] { return script().starts() == 2; }));
  EXPECT_EQ(script().lastResumeFrom(), first);
  // A resumed run says so.
  EXPECT_TRUE(hintLabel(window())->text().startsWith("前回の続きからエクスポート中です。"))
      << hintLabel(window())->text().toStdString();
  EXPECT_EQ(script().lastCookies().size(), 3u);
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0].defaultButton, "続きから再開");
  EXPECT_TRUE(m_boxes[0].informative.contains(QString::fromStdString(first.string())));

  script().push(FailStep{"signed out", second, FailureKind::SignedOut});
  ASSERT_TRUE(waitFor([&] { return window().browser()->url() == siteUrl("/portal/"); }));
  EXPECT_EQ(script().starts(), 2);
  m_answer.clear();
  loadAndSettle(siteUrl("/sns/three/home"));
  ASSERT_TRUE(waitFor([&] { return script().starts() == 3; }));
  EXPECT_EQ(script().lastResumeFrom(), second);

  // A document that is not on disk is neither named nor offered.
  script().push(FailStep{"GET failed", output.path() / "tavsns_20240101_140000.txt"});
  ASSERT_TRUE(waitFor([&] { return m_boxes.size() == 3; }));
  waitUntilReady();
  EXPECT_FALSE(m_boxes[2].buttons.contains("続きから再開"));
  EXPECT_FALSE(m_boxes[2].informative.contains("140000")) << m_boxes[2].all().toStdString();
  EXPECT_EQ(script().starts(), 3);
}

// The address box shows the browser's page after a link or a redirect, but not over an address
// being typed; once that is sent, it follows the browser again.
TEST_F(WindowTest, AddressBoxFollowsTheBrowser) {
  const QUrl target = siteUrl("/sns/popup/target");
  loadAndSettle(siteUrl("/sns/popup/home"));
  EXPECT_EQ(urlEdit(window())->text(), siteUrl("/sns/popup/home").toString());
  window().browser()->page()->runJavaScript("document.getElementById('link').click()");
  EXPECT_TRUE(waitFor([&] { return urlEdit(window())->text() == target.toString(); }))
      << urlEdit(window())->text().toStdString();
  loadAndSettle(siteUrl("/sns/moved"));
  EXPECT_EQ(window().browser()->url(), target);
  EXPECT_EQ(urlEdit(window())->text(), target.toString());

  window().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
  urlEdit(window())->setFocus();
  urlEdit(window())->selectAll();
  const QString typed = siteUrl("/portal/").toString();
  QTest::keyClicks(urlEdit(window()), typed.left(typed.size() - 3));
  window().browser()->page()->runJavaScript("location.href = '/sns/popup/home'");
  ASSERT_TRUE(waitFor([&] { return window().browser()->url() == siteUrl("/sns/popup/home"); }));
  settle();
  EXPECT_EQ(urlEdit(window())->text(), typed.left(typed.size() - 3));
  QTest::keyClicks(urlEdit(window()), typed.right(3));
  QTest::keyClick(urlEdit(window()), Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return window().browser()->url() == siteUrl("/portal/"); }));
  ASSERT_TRUE(urlEdit(window())->hasFocus());
  window().browser()->page()->runJavaScript("location.href = '/sns/popup/target'");
  EXPECT_TRUE(waitFor([&] { return urlEdit(window())->text() == target.toString(); }))
      << urlEdit(window())->text().toStdString();
}

// The session cookie is HttpOnly: document.cookie never shows it, the cookie store does.
TEST_F(WindowTest, HttpOnlySessionCookiesStartTheRun) {
  loadAndSettle(siteUrl("/sns/httponly/home"));
  ASSERT_TRUE(waitFor([&] { return script().starts() == 1; }));
  std::vector<std::string> cookies = script().lastCookies();
  std::sort(cookies.begin(), cookies.end());
  EXPECT_EQ(cookies, (std::vector<std::string>{"PHPSESSID=h2", "authchallenge=h1", "snsip=h3"}));
  script().push(CompleteStep{});
  waitUntilReady();
}

// A page that does not start a run says so on screen, with what to do.
TEST_F(WindowTest, PagesThatStartNothingSayWhy) {
  const std::pair<const char*, const char*> cases[] = {
      {"/other/home", "SNS（"},               // the SNS host, outside the base URL
      {"/sns/two/home", "ログインし直して"},  // two of the three cookies
  };
  for (const auto& [target, hint] : cases) {
    loadAndSettle(siteUrl(target));
    EXPECT_TRUE(waitFor([&] { return hintLabel(window())->text().contains(hint); }))
        << target << ": " << hintLabel(window())->text().toStdString();
  }
  EXPECT_EQ(script().starts(), 0);
}

// An address that cannot be reached can be corrected from the URL box, Enter = Connect.
TEST_F(WindowTest, UnreachablePortalCanBeCorrected) {
  urlEdit(window())->setText("http://127.0.0.1:1/portal/");
  QTest::mouseClick(connectButton(window()), Qt::LeftButton);
  EXPECT_TRUE(waitFor([&] {
    return hintLabel(window())->text().contains("ページを開けませんでした");
  })) << hintLabel(window())->text().toStdString();
  ASSERT_TRUE(urlEdit(window())->isEnabled());
  urlEdit(window())->setText(siteUrl("/portal/").toString());
  urlEdit(window())->setFocus();
  QTest::keyClick(urlEdit(window()), Qt::Key_Return);
  EXPECT_TRUE(waitFor([&] { return window().browser()->url() == siteUrl("/portal/"); }));
  EXPECT_EQ(script().starts(), 0);
}

// The real engine behind the window, against the fake site: the cookies read from the page are
// the ones its requests carry.
TEST_F(WindowTest, RealRunExportsIntoItsFolder) {
  TempDir output;
  useRun(engineRun(site().baseUrl(), output.path(), std::chrono::milliseconds(1)));
  site().clearRequests();
  loadAndSettle(siteUrl("/sns/e2e/home"));
  ASSERT_TRUE(waitFor([&] { return !m_boxes.empty(); }));
  waitUntilReady();
  EXPECT_EQ(m_boxes[0].text, "エクスポートが完了しました。");
  EXPECT_EQ(m_boxes[0].behind.barMaximum, 500);

  int documents = 0;
  for (const auto& entry : std::filesystem::directory_iterator(output.path()))
    documents += entry.path().extension() == ".txt";
  EXPECT_EQ(documents, 1);
  bool listed = false;
  for (const FakeSns::Request& request : site().requests()) {
    if (request.target != "/sns/?m=pc&a=page_fh_diary_list") continue;
    listed = true;
    for (const char* cookie :
         {"authchallenge=AUTHsecret61", "PHPSESSID=PHPsecret62", "snsip=IPsecret63"})
      EXPECT_NE(request.cookie.find(cookie), std::string::npos) << request.cookie;
  }
  EXPECT_TRUE(listed);
}

TEST_F(WindowTest, RealRunThatCannotWriteIsReported) {
  TempDir output;
  std::filesystem::path notAFolder = output.path() / "file";
  writeFileBytes(notAFolder, "x");
  useRun(engineRun(site().baseUrl(), notAFolder, std::chrono::milliseconds(1)));
  loadAndSettle(siteUrl("/sns/e2e/home"));
  ASSERT_TRUE(waitFor([&] { return !m_boxes.empty(); }));
  waitUntilReady();
  const QString text = m_boxes[0].all();
  EXPECT_TRUE(m_boxes[0].text.contains("ファイルまたはフォルダに書き込めませんでした"))
      << text.toStdString();
  for (const char* value : {"AUTHsecret61", "PHPsecret62", "IPsecret63"})
    EXPECT_FALSE(text.contains(value));
  EXPECT_EQ(m_boxes[0].icon, QMessageBox::Critical);
}

// The whole road on the demo site: Connect, the portal's sign-in form, its redirect to the SNS
// home page with the session cookies, and a complete export by the real engine.
TEST_F(WindowTest, DemoSiteSignInToCompletedExport) {
  demo::DemoSite site;
  TempDir output;
  MainWindow window({site.baseUrl(), site.portalUrl()},
                    engineRun(site.baseUrl(), output.path(), std::chrono::milliseconds(1)));
  // A cookie store of its own: the demo's cookies (path "/") would otherwise show on every page
  // of the fake site, which is on the same host. Created after browser, so deleted after its page.
  auto* profile = new QWebEngineProfile(&window);
  window.browser()->setPage(new QWebEnginePage(profile, window.browser()));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  bool loaded = false;
  QObject::connect(window.browser(), &QWebEngineView::loadFinished, &window,
                   [&](bool) { loaded = true; });
  QTest::mouseClick(connectButton(window), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return loaded; }));
  EXPECT_EQ(window.browser()->url().toString().toStdString(), site.portalUrl());
  window.browser()->page()->runJavaScript("document.getElementById('sign-in').click()");

  ASSERT_TRUE(waitFor([&] { return !m_boxes.empty(); }));
  EXPECT_EQ(m_boxes[0].text, "エクスポートが完了しました。");
  EXPECT_TRUE(
      waitFor([&] { return window.browser()->isEnabled() && connectButton(window)->isEnabled(); }));
  EXPECT_EQ(progressBar(window)->maximum(), 500);

  std::string document;
  int imageFolders = 0;
  std::size_t images = 0;
  std::filesystem::path archiveIndex;
  for (const auto& entry : std::filesystem::directory_iterator(output.path())) {
    if (entry.path().filename().string().ends_with("_archive")) {
      archiveIndex = entry.path() / "index.html";
    } else if (entry.is_directory()) {
      ++imageFolders;
      for (const auto& image : std::filesystem::directory_iterator(entry.path())) {
        (void)image;
        ++images;
      }
    } else {
      document = readFileBytes(entry.path());
    }
  }
  EXPECT_EQ(imageFolders, 1);
  EXPECT_GT(images, 0u);
  // The offline archive beside it, named in the box.
  EXPECT_TRUE(std::filesystem::is_regular_file(archiveIndex));
  EXPECT_TRUE(m_boxes[0].informative.contains(QString::fromStdString(archiveIndex.string())))
      << m_boxes[0].informative.toStdString();
  EXPECT_NE(document.find("\"entries\""), std::string::npos);
  EXPECT_NE(document.find("\"albums\""), std::string::npos);
}

// Closing and destroying the window while a real run goes stops the run (transfer aborted, pause
// cut short) and waits for its thread: no crash, no question, and the document left behind is
// well-formed with no partial image.
TEST_F(WindowTest, ClosedDuringARunStopsItCleanly) {
  demo::DemoSite site;
  TempDir output;
  auto* window =
      new MainWindow({site.baseUrl(), site.portalUrl()},
                     engineRun(site.baseUrl(), output.path(), std::chrono::milliseconds(500)));
  auto* profile = new QWebEngineProfile(window);
  window->browser()->setPage(new QWebEnginePage(profile, window->browser()));
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  bool loaded = false;
  QObject::connect(window->browser(), &QWebEngineView::loadFinished, window,
                   [&](bool) { loaded = true; });
  QTest::mouseClick(connectButton(*window), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return loaded; }));
  window->browser()->page()->runJavaScript("document.getElementById('sign-in').click()");
  // Into the entries: the document is open.
  ASSERT_TRUE(waitFor([&] { return progressBar(*window)->value() > 100; }));

  // Closing waits for the run to stop: once close() returns, the document is final.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(window->close());
  RecordProperty("close_ms", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  std::chrono::steady_clock::now() - start)
                                                  .count()));
  delete window;
  EXPECT_TRUE(m_boxes.empty());

  std::string document;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(output.path()))
    if (entry.path().extension() == ".txt") document = readFileBytes(entry.path());
  EXPECT_EQ(stagedLeftovers(output.path()), std::vector<std::filesystem::path>{});
  EXPECT_TRUE(nlohmann::json::accept(document)) << document;
}

// A real run of a loopback account: the bar's own text tells the phase, the counts and, once a
// few entries have been read, the time left. MIREBAY_SCREENSHOT names a PNG file for the window
// as it looks then.
TEST_F(WindowTest, BarTellsWhatIsReadHowFarAndTheTimeLeft) {
  FakeSns account;
  AccountShape shape{.months = 3, .entries = 12, .albums = 2, .picturesPerPage = 3};
  shape.fewestPictures = 2;
  shape.mostPictures = 5;
  shape.smallestImage = 100;
  shape.largestImage = 2'000;
  const GeneratedAccount made = scriptGeneratedAccount(account, shape);
  TempDir output;
  useRun(engineRun(account.baseUrl(), output.path(), std::chrono::milliseconds(30)));
  // What a person sees in the bar, each change once.
  std::vector<QString> seen;
  const char* screenshot = std::getenv("MIREBAY_SCREENSHOT");
  QTimer reader;
  QObject::connect(&reader, &QTimer::timeout, [&] {
    const QString text =
        progressBar(window())->isTextVisible() ? progressBar(window())->text() : "";
    if (text.isEmpty() || (!seen.empty() && seen.back() == text)) return;
    if (screenshot && text.contains("残り 約") && !QFileInfo::exists(screenshot))
      window().grab().save(screenshot);
    seen.push_back(text);
  });
  reader.start(10);
  loadAndSettle(siteUrl("/sns/e2e/home"));
  ASSERT_TRUE(waitFor([&] { return !m_boxes.empty(); }));
  waitUntilReady();
  reader.stop();
  EXPECT_EQ(m_boxes[0].text, "エクスポートが完了しました。");

  std::string all;
  for (const QString& text : seen) all += text.toStdString() + "\n";
  const QRegularExpression entries("^日記 (\\d+) / 12 件 · (.*) · 経過 \\d+ 秒 · 通信 (\\d+) 回$");
  // The albums are not counted yet: what the diary takes, and the albums after it.
  const QRegularExpression timeLeft(
      "^日記(の残り .+|は読み終わり)、そのあとアルバム（まだ数えていません）$");
  int entryTexts = 0;
  int withTimeLeft = 0;
  for (const QString& text : seen) {
    const QRegularExpressionMatch match = entries.match(text);
    if (!match.hasMatch()) continue;
    ++entryTexts;
    EXPECT_LE(match.captured(1).toInt(), 12) << all;
    EXPECT_LE(match.captured(3).toInt(), made.requests) << all;
    // Before three entries have been read there is nothing to go by yet.
    if (match.captured(1).toInt() < 3) {
      EXPECT_EQ(match.captured(2), "見積もり中") << all;
    } else {
      withTimeLeft += timeLeft.match(match.captured(2)).hasMatch();
    }
  }
  EXPECT_GE(entryTexts, 2) << all;
  EXPECT_GE(withTimeLeft, 1) << all;
  // The end leaves the bar as it was before the run.
  EXPECT_FALSE(progressBar(window())->isTextVisible());
}

}  // namespace
}  // namespace mirebay::test
