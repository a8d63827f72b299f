/*
 * Tests the main window end to end: the `IsSnsPage` URL test, the form's starting layout, anchors
 * and tab order, and how each page load drives the export run. The `WindowTest` fixture supplies
 * the form (`Form()`), the fake site and its request log (`Site()`), the scripted run (`Script()`)
 * and `FBoxes`, the message boxes recorded with the form's state behind them. Scripted runs are
 * fed progress, completion or failure steps through `Push`, and the tests wait on the visible
 * effects. The last three tests swap in the real `RunExport` engine, against the fake site and
 * then the demo site.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <algorithm>
#include <filesystem>

#include "DemoSite.h"
#include "ExportRun.h"
#include "SnsPage.h"
#include "TempDir.h"
#include "WindowHarness.h"

namespace mirebay::test {
namespace {

using TStep = TScriptedRun::TStep;
using TProgressStep = TScriptedRun::TProgressStep;
using TCompleteStep = TScriptedRun::TCompleteStep;
using TFailStep = TScriptedRun::TFailStep;

TEST(SnsPageTest, BeginsWithTheBaseURLLettersCaseless) {
  struct TCase {
    const char* URL;
    bool Expected;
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
      {"https://sns.example.org/sns%2F", false},  // no decoding: every other byte exact
      {"https://sns.example.org/ｓns/", false},   // fullwidth letters are not ASCII
  };
  // Every case uses the same base URL; streaming `c.URL` names the failing case.
  for (const TCase& c : cases)
    EXPECT_EQ(IsSnsPage(c.URL, "https://sns.example.org/sns/"), c.Expected) << c.URL;
  // The base URL's own case is ignored too, and non-ASCII text after the prefix does not affect
  // the match.
  EXPECT_TRUE(IsSnsPage("https://sns.example.org/Sns/日記", "https://sns.example.org/sNS/"));
}

TEST(MainFormTest, StartsReadyWithTheDesignedLayout) {
  // The second string is the one expected in the URL box. The run callback does nothing, so no run
  // ever reports back.
  TForm1 form({"http://127.0.0.1:1/sns/", "http://127.0.0.1:1/会員/portal"},
              [](const TStringList&, const TProgressProc&, const TCompleteProc&) {});
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_EQ(form.windowTitle(), "Mirebay Exporter");
  // The designed client size; the geometries below are laid out inside it.
  EXPECT_EQ(form.size(), QSize(940, 534));
  EXPECT_EQ(form.btnConnect->text(), "接続");
  EXPECT_EQ(form.edURL->text(), "http://127.0.0.1:1/会員/portal");
  TFormState state = TFormState::Of(form);
  EXPECT_TRUE(state.URLBoxEnabled && state.ConnectEnabled && state.BrowserEnabled);
  EXPECT_EQ(state.BarMinimum, 0);
  EXPECT_EQ(state.BarMaximum, 100);
  EXPECT_EQ(state.BarValue, 0);
  EXPECT_TRUE(form.wb->url().isEmpty());

  // 8 + 843 = 851 leaves a 6-pixel gap before the button at 857, and 857 + 75 = 932 = 940 − 8, an
  // 8-pixel right margin.
  EXPECT_EQ(form.edURL->geometry(), QRect(8, 11, 843, 20));
  EXPECT_EQ(form.btnConnect->geometry(), QRect(857, 8, 75, 25));
  EXPECT_EQ(form.wb->geometry(), QRect(8, 39, 924, 464));
  EXPECT_EQ(form.ProgressBar1->geometry(), QRect(8, 509, 924, 17));

  // Anchors: the box stretches sideways, the button keeps to the top right, the browser takes
  // all the extra room, the bar keeps to the bottom.
  form.resize(1240, 734);
  // The window grew by 300 × 200: box width 843 + 300, button x 857 + 300, browser height 464 +
  // 200, bar y 509 + 200.
  EXPECT_EQ(form.edURL->geometry(), QRect(8, 11, 1143, 20));
  EXPECT_EQ(form.btnConnect->geometry(), QRect(1157, 8, 75, 25));
  EXPECT_EQ(form.wb->geometry(), QRect(8, 39, 1224, 664));
  EXPECT_EQ(form.ProgressBar1->geometry(), QRect(8, 709, 1224, 17));

  // Tab order: URL box, button, browser.
  form.activateWindow();
  // Key clicks only move focus within an active window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  form.edURL->setFocus();
  QTest::keyClick(form.edURL, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), form.btnConnect);
  QTest::keyClick(form.btnConnect, Qt::Key_Tab);
  QWidget* focus = QApplication::focusWidget();
  // Focus may land on a child widget inside the view rather than the view itself, so a descendant
  // also counts.
  EXPECT_TRUE(focus == form.wb || form.wb->isAncestorOf(focus));
}

TEST_F(WindowTest, ConnectOpensTheURLBoxAddress) {
  // Clearing the log first means a "/portal/" entry can only come from this click.
  Site().ClearRequests();
  // The portal sets all three cookies, but it is no SNS page: nothing starts.
  Form().edURL->setText(SiteURL("/portal/").toString());
  QTest::mouseClick(Form().btnConnect, Qt::LeftButton);
  // Read straight after the click, before any load finishes: the box and button are disabled at
  // once.
  TFormState clicked = TFormState::Of(Form());
  EXPECT_FALSE(clicked.URLBoxEnabled);
  EXPECT_FALSE(clicked.ConnectEnabled);
  EXPECT_TRUE(WaitFor([&] { return Form().wb->url() == SiteURL("/portal/"); }));
  // After settling, a run started by the finished load would have been counted.
  Settle();
  std::vector<std::string> targets = Site().RequestTargets();
  EXPECT_NE(std::find(targets.begin(), targets.end(), "/portal/"), targets.end());
  EXPECT_EQ(Script().Starts(), 0);
  EXPECT_TRUE(Form().wb->isEnabled());
  EXPECT_EQ(Form().edURL->text(), SiteURL("/portal/").toString());
}

// Each page misses a condition for a start: the SNS prefix, all three session cookies, or exactly
// one of each (a duplicate also starts nothing).
TEST_F(WindowTest, PagesThatStartNothing) {
  const char* targets[] = {
      "/portal/",           // three session cookies, outside the SNS
      "/sns/two/home",      // two of the three
      "/sns/four/home",     // the three, one of them twice
      "/sns/popup/target",  // no cookies
  };
  LoadAndSettle(QUrl("about:blank"));
  for (const char* target : targets) LoadAndSettle(SiteURL(target));
  EXPECT_EQ(Script().Starts(), 0);
  TFormState state = TFormState::Of(Form());
  EXPECT_TRUE(state.BrowserEnabled);
  EXPECT_FALSE(state.Marquee());
  // None of these pages is an error, so no message box appears either.
  EXPECT_TRUE(FBoxes.empty());
}

// The second case differs from the base URL only in letter case.
TEST_F(WindowTest, SignedInPageStartsOneRunWithTheSessionCookies) {
  struct TCase {
    const char* Target;
    TStringList Cookies;
  } cases[] = {
      {"/sns/three/home", {"PHPSESSID=p1", "authchallenge=a1", "snsip=s1"}},
      {"/SNS/upper/home", {"PHPSESSID=p2", "authchallenge=a2", "snsip=s2"}},  // other case
  };
  int starts = 0;
  for (const TCase& c : cases) {
    LoadAndSettle(SiteURL(c.Target));
    // Waiting for one start more than before means each case must add its own run.
    ASSERT_TRUE(WaitFor([&] { return Script().Starts() == starts + 1; })) << c.Target;
    ++starts;
    TStringList cookies = Script().LastCookies();
    // Cookie order from the page is not fixed, so both sides are compared sorted.
    std::sort(cookies.begin(), cookies.end());
    EXPECT_EQ(cookies, c.Cookies);
    TFormState running = TFormState::Of(Form());
    // While a run goes on, the browser is disabled and the bar shows a marquee.
    EXPECT_FALSE(running.BrowserEnabled);
    EXPECT_TRUE(running.Marquee());
    EXPECT_EQ(Form().wb->url(), SiteURL(c.Target));  // the last page stays

    // Completing the run and waiting for ready lets the next case start fresh; each completion
    // adds a box, hence two at the end.
    Script().Push(TCompleteStep{});
    WaitUntilReady();
  }
  EXPECT_EQ(FBoxes.size(), 2u);
}

TEST_F(WindowTest, ProgressThenCompletionThenReadyAgain) {
  QUrl home = SiteURL("/sns/three/home");
  Form().edURL->setText(home.toString());
  QTest::mouseClick(Form().btnConnect, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return Script().Starts() == 1; }));
  EXPECT_TRUE(TFormState::Of(Form()).Marquee());

  // The first report sets the range 0..500 and ends the marquee, so the maximum changing shows it
  // arrived.
  Script().Push(TProgressStep{0, 500});
  EXPECT_TRUE(WaitFor([&] { return Form().ProgressBar1->maximum() == 500; }));
  TFormState first = TFormState::Of(Form());
  EXPECT_EQ(first.BarMinimum, 0);
  EXPECT_EQ(first.BarValue, 0);

  Script().Push(TProgressStep{250, 500});
  EXPECT_TRUE(WaitFor([&] { return Form().ProgressBar1->value() == 250; }));

  // The page completes again while the run goes on: still one run.
  LoadAndSettle(home);
  EXPECT_EQ(Script().Starts(), 1);

  Script().Push(TCompleteStep{});
  ASSERT_TRUE(WaitFor([&] { return !FBoxes.empty(); }));
  WaitUntilReady();
  ASSERT_EQ(FBoxes.size(), 1u);
  EXPECT_EQ(FBoxes[0].Text, "エクスポートが完了しました");
  // The message comes while the window still looks busy.
  const TFormState& behind = FBoxes[0].Behind;
  EXPECT_FALSE(behind.URLBoxEnabled || behind.ConnectEnabled || behind.BrowserEnabled);
  EXPECT_EQ(behind.BarValue, 250);

  // Once the box is gone, the browser goes to about:blank and the bar value returns to 0 while its
  // maximum stays 500.
  EXPECT_TRUE(WaitFor([&] { return Form().wb->url() == QUrl("about:blank"); }));
  TFormState ready = TFormState::Of(Form());
  EXPECT_EQ(ready.BarValue, 0);
  EXPECT_EQ(ready.BarMaximum, 500);
  EXPECT_EQ(ready.URLBoxText, home.toString());
  Settle();  // the blank page completes and starts nothing
  EXPECT_EQ(Script().Starts(), 1);
  EXPECT_FALSE(Script().Running());
}

TEST_F(WindowTest, FailedRunIsReportedThenReadyAgain) {
  struct TCase {
    std::vector<TStep> Before;
    // The maximum the bar keeps once the failure has been handled.
    int BarMaximum;  // after the failure
  } cases[] = {
      {{TProgressStep{0, 500}, TProgressStep{120, 500}}, 500},
      {{}, 100},  // failed before its first report: the marquee ends too
  };
  for (const TCase& c : cases) {
    FBoxes.clear();
    LoadAndSettle(SiteURL("/sns/three/home"));
    ASSERT_TRUE(WaitFor([&] { return Script().Running(); }));
    for (const TStep& step : c.Before) Script().Push(step);
    // The failure text is expected on a new line after the fixed heading in the box.
    Script().Push(TFailStep{"page http://127.0.0.1/sns/?m=pc lacks the diary subject"});
    ASSERT_TRUE(WaitFor([&] { return !FBoxes.empty(); }));
    WaitUntilReady();
    EXPECT_EQ(
        FBoxes[0].Text,
        "エクスポートに失敗しました\npage http://127.0.0.1/sns/?m=pc lacks the diary subject");
    EXPECT_EQ(FBoxes[0].Icon, QMessageBox::Critical);
    EXPECT_FALSE(FBoxes[0].Behind.BrowserEnabled);
    EXPECT_TRUE(WaitFor([&] { return Form().wb->url() == QUrl("about:blank"); }));
    TFormState ready = TFormState::Of(Form());
    EXPECT_EQ(ready.BarValue, 0);
    EXPECT_EQ(ready.BarMaximum, c.BarMaximum);
    EXPECT_TRUE(WaitFor([&] { return !Script().Running(); }));
  }
}

// Both a link click and `window.open` must load the target in the same view, with no new top-level
// window.
TEST_F(WindowTest, NewWindowRequestLoadsInTheSameBrowser) {
  const char* openers[] = {
      "document.getElementById('link').click()",
      "window.open('/sns/popup/target', 'other')",
  };
  for (const char* opener : openers) {
    LoadAndSettle(SiteURL("/sns/popup/home"));
    // Counted after the page settles, so a window opened by the script would raise the count.
    int windows = QApplication::topLevelWidgets().size();
    Form().wb->page()->runJavaScript(opener);
    EXPECT_TRUE(WaitFor([&] { return Form().wb->url() == SiteURL("/sns/popup/target"); }))
        << opener;
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
  }
}

// The error box names the page whose cookies could not be read; no run starts and the browser
// stays usable.
TEST_F(WindowTest, UnreadableCookieStringIsShownInAnErrorBox) {
  LoadAndSettle(SiteURL("/sns/sandboxed/home"));
  ASSERT_TRUE(WaitFor([&] { return !FBoxes.empty(); }));
  EXPECT_EQ(FBoxes[0].Icon, QMessageBox::Critical);
  EXPECT_TRUE(FBoxes[0].Text.contains("/sns/sandboxed/home")) << FBoxes[0].Text.toStdString();
  EXPECT_EQ(Script().Starts(), 0);
  EXPECT_TRUE(Form().wb->isEnabled());
}

// The real engine behind the window, against the fake site: the cookies read from the page are
// the ones its requests carry.
TEST_F(WindowTest, RealRunExportsIntoItsFolder) {
  TTempDir output;
  // The real engine, given the fake site's base URL and a temporary output folder.
  UseRun([&](const TStringList& ACookies, const TProgressProc& AProgress,
             const TCompleteProc& AComplete) {
    RunExport(TRunSettings{Site().BaseURL(), output.Path(), std::chrono::milliseconds(1)}, ACookies,
              AProgress, AComplete);
  });
  Site().ClearRequests();
  LoadAndSettle(SiteURL("/sns/e2e/home"));
  ASSERT_TRUE(WaitFor([&] { return !FBoxes.empty(); }));
  WaitUntilReady();
  EXPECT_EQ(FBoxes[0].Text, "エクスポートが完了しました");
  // The bar's range reached 0..500 before the box was shown.
  EXPECT_EQ(FBoxes[0].Behind.BarMaximum, 500);

  int documents = 0;
  // Exactly one entry in the output folder may carry the export's name prefix.
  for (const auto& entry : std::filesystem::directory_iterator(output.Path()))
    documents += entry.path().filename().string().starts_with("tavsns_");
  EXPECT_EQ(documents, 1);
  bool listed = false;
  // Every diary-list request must carry all three cookie values read from the page, and at least
  // one such request must exist.
  for (const TFakeSns::TRequest& request : Site().Requests()) {
    if (request.Target != "/sns/?m=pc&a=page_fh_diary_list") continue;
    listed = true;
    for (const char* cookie :
         {"authchallenge=AUTHsecret61", "PHPSESSID=PHPsecret62", "snsip=IPsecret63"})
      EXPECT_NE(request.Cookie.find(cookie), std::string::npos) << request.Cookie;
  }
  EXPECT_TRUE(listed);
}

TEST_F(WindowTest, RealRunThatCannotWriteIsReported) {
  TTempDir output;
  // A regular file in place of the output folder, so the run cannot write its export there.
  std::filesystem::path notAFolder = output.Path() / "file";
  WriteFileBytes(notAFolder, "x");
  UseRun([&](const TStringList& ACookies, const TProgressProc& AProgress,
             const TCompleteProc& AComplete) {
    RunExport(TRunSettings{Site().BaseURL(), notAFolder, std::chrono::milliseconds(1)}, ACookies,
              AProgress, AComplete);
  });
  LoadAndSettle(SiteURL("/sns/e2e/home"));
  ASSERT_TRUE(WaitFor([&] { return !FBoxes.empty(); }));
  WaitUntilReady();
  const QString& text = FBoxes[0].Text;
  EXPECT_TRUE(text.startsWith("エクスポートに失敗しました\n")) << text.toStdString();
  // The message names the failing path but must hold none of the cookie values.
  EXPECT_TRUE(text.contains("file")) << text.toStdString();
  for (const char* value : {"AUTHsecret61", "PHPsecret62", "IPsecret63"})
    EXPECT_FALSE(text.contains(value));
  EXPECT_EQ(FBoxes[0].Icon, QMessageBox::Critical);
}

// The whole road on the demo site: Connect, the portal's sign-in form, its redirect to the SNS
// home page with the session cookies, and a complete export by the real engine.
TEST_F(WindowTest, DemoSiteSignInToCompletedExport) {
  // A separate demo site and form, independent of the fixture's fake site and form.
  demo::TDemoSite site;
  TTempDir output;
  TForm1 form({site.BaseURL(), site.PortalURL()},
              [&](const TStringList& ACookies, const TProgressProc& AProgress,
                  const TCompleteProc& AComplete) {
                RunExport(TRunSettings{site.BaseURL(), output.Path(), std::chrono::milliseconds(1)},
                          ACookies, AProgress, AComplete);
              });
  // A cookie store of its own: the demo's cookies (path "/") would otherwise show on every page
  // of the fake site, which is on the same host. Created after wb, so deleted after its page.
  auto* profile = new QWebEngineProfile(&form);
  form.wb->setPage(new QWebEnginePage(profile, form.wb));
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

  bool loaded = false;
  // Connected before the click, so `loaded` marks the first load the click starts.
  QObject::connect(form.wb, &QWebEngineView::loadFinished, &form, [&](bool) { loaded = true; });
  QTest::mouseClick(form.btnConnect, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return loaded; }));
  EXPECT_EQ(form.wb->url().toString().toStdString(), site.PortalURL());
  // The sign-in redirects to the SNS home with the session cookies, which alone should start the
  // run; the test takes no further step.
  form.wb->page()->runJavaScript("document.getElementById('sign-in').click()");

  ASSERT_TRUE(WaitFor([&] { return !FBoxes.empty(); }));
  EXPECT_EQ(FBoxes[0].Text, "エクスポートが完了しました");
  EXPECT_TRUE(WaitFor([&] { return form.wb->isEnabled() && form.btnConnect->isEnabled(); }));
  EXPECT_EQ(form.ProgressBar1->maximum(), 500);

  std::string document;
  int imageFolders = 0;
  std::size_t images = 0;
  // Directories count as image folders with their files as images; any other entry is read as the
  // document, and the last one read wins.
  for (const auto& entry : std::filesystem::directory_iterator(output.Path())) {
    if (entry.is_directory()) {
      ++imageFolders;
      for (const auto& image : std::filesystem::directory_iterator(entry.path())) {
        (void)image;
        ++images;
      }
    } else {
      document = ReadFileBytes(entry.path());
    }
  }
  EXPECT_EQ(imageFolders, 1);
  EXPECT_GT(images, 0u);
  // Only the presence of the two keys is checked, not their contents.
  EXPECT_NE(document.find("\"entries\""), std::string::npos);
  EXPECT_NE(document.find("\"albums\""), std::string::npos);
}

}  // namespace
}  // namespace mirebay::test
