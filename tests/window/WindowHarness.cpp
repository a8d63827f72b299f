/*
 * Drives the main window in tests against a fake site. The suite builds one TFakeSns with scripted
 * pages and one TForm1. The form's run callback calls whatever UseRun last stored. Each test gets
 * a new TScriptedRun that it feeds progress, completion or failure steps, while a timer answers
 * message boxes and records each one. Settle and LoadAndSettle wait until browser events have been
 * handled. TearDown ends leftover runs and resets the controls, so the next test starts from the
 * same window state.
 */
#include "WindowHarness.h"

#include <httplib.h>

#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace mirebay::test {

namespace {

// Upper bound for every wait, in milliseconds.
constexpr int kWaitMs = 30000;

// A page that sets its cookies through Set-Cookie headers, as a sign-in does.
void SetCookiePage(TFakeSns& ASite, const std::string& ATarget,
                   const std::vector<std::string>& ASetCookies, const std::string& ABody) {
  // The handler copies its arguments, since it outlives this call. Each cookie goes in its own
  // Set-Cookie header.
  ASite.SetHandler(ATarget, [=](const httplib::Request&, httplib::Response& AResponse) {
    for (const std::string& cookie : ASetCookies) AResponse.set_header("Set-Cookie", cookie);
    AResponse.set_content(ABody, "text/html; charset=UTF-8");
  });
}

std::string Page(const std::string& ATitle, const std::string& ABody) {
  return "<!DOCTYPE html><html><head><meta charset=\"UTF-8\"><title>" + ATitle +
         "</title></head><body>" + ABody + "</body></html>";
}

// Each page keeps its cookies to its own path, so that one scenario's cookies never show in
// another's document.cookie.
void ScriptSite(TFakeSns& ASite) {
  // This page's URL is the second value of the window's settings.
  SetCookiePage(ASite, "/portal/",
                {"authchallenge=portal1; Path=/portal/", "PHPSESSID=portal2; Path=/portal/",
                 "snsip=portal3; Path=/portal/"},
                Page("ポータル", "<h1>会員ポータル</h1>"));
  SetCookiePage(ASite, "/sns/three/home",
                {"theme=dark; Path=/sns/three/", "authchallenge=a1; Path=/sns/three/",
                 "PHPSESSID=p1; Path=/sns/three/", "snsip=s1; Path=/sns/three/"},
                Page("ホーム", "<h1>マイホーム</h1>"));
  // Differs from the "three" page only in its upper-case path and the lack of a theme cookie;
  // cookie paths match case-sensitively.
  SetCookiePage(ASite, "/SNS/upper/home",
                {"authchallenge=a2; Path=/SNS/upper/", "PHPSESSID=p2; Path=/SNS/upper/",
                 "snsip=s2; Path=/SNS/upper/"},
                Page("ホーム", "<h1>マイホーム</h1>"));
  // Sets no snsip cookie and shows a sign-in page.
  SetCookiePage(ASite, "/sns/two/home",
                {"authchallenge=a3; Path=/sns/two/", "PHPSESSID=p3; Path=/sns/two/"},
                Page("ログイン", "<h1>ログインしてください</h1>"));
  // Two PHPSESSID cookies with different paths both apply at /sns/four/home.
  SetCookiePage(ASite, "/sns/four/home",
                {"authchallenge=a4; Path=/sns/four/", "PHPSESSID=p4; Path=/sns/four/",
                 "snsip=s4; Path=/sns/four/", "PHPSESSID=p5; Path=/sns/four/home"},
                Page("ホーム", "<h1>マイホーム</h1>"));
  SetCookiePage(ASite, "/sns/e2e/home",
                {"authchallenge=AUTHsecret61; Path=/sns/e2e/",
                 "PHPSESSID=PHPsecret62; Path=/sns/e2e/", "snsip=IPsecret63; Path=/sns/e2e/"},
                Page("ホーム", "<h1>マイホーム</h1>"));
  // The link opens its target with target="_blank".
  ASite.SetPage("/sns/popup/home",
                Page("リンク",
                     "<a id=\"link\" href=\"/sns/popup/target\" target=\"_blank\">別窓"
                     "</a>"));
  ASite.SetPage("/sns/popup/target", Page("別窓", "<h1>別窓のページ</h1>"));
  // An opaque origin: its document.cookie cannot be read.
  ASite.SetHandler("/sns/sandboxed/home", [](const httplib::Request&, httplib::Response& ARes) {
    // The sandbox directive gives the page an opaque origin, as the comment above says.
    ARes.set_header("Content-Security-Policy", "sandbox allow-scripts");
    ARes.set_content(Page("sandbox", "<p>sandbox</p>"), "text/html; charset=UTF-8");
  });
}

}  // namespace

TFormState TFormState::Of(const TForm1& AForm) {
  // Marquee() counts a bar whose minimum and maximum are both 0.
  return {AForm.edURL->isEnabled(),
          AForm.btnConnect->isEnabled(),
          AForm.wb->isEnabled(),
          AForm.ProgressBar1->minimum(),
          AForm.ProgressBar1->maximum(),
          AForm.ProgressBar1->value(),
          AForm.edURL->text()};
}

// Runs on the run's thread and blocks until the test pushes steps. The counters and the cookies
// are recorded under the mutex, because the test thread reads them.
void TScriptedRun::Run(const TStringList& ACookies, const TProgressProc& AProgress,
                       const TCompleteProc& AComplete) {
  {
    std::lock_guard lock(FMutex);
    ++FStarts;
    ++FRunning;
    FLastCookies = ACookies;
  }
  // The destructor lowers FRunning both when Run returns and when a fail step throws, so Running
  // reaches zero either way.
  struct TEnd {
    TScriptedRun& Run;
    ~TEnd() {
      std::lock_guard lock(Run.FMutex);
      --Run.FRunning;
    }
  } end{*this};
  for (;;) {
    TStep step;
    {
      std::unique_lock lock(FMutex);
      // No timeout: a run stays blocked until a step comes, which is why TearDown pushes one per
      // running run.
      FChanged.wait(lock, [&] { return !FSteps.empty(); });
      step = FSteps.front();
      FSteps.pop_front();
    }
    // Callbacks run outside the lock, so the test thread can keep pushing while the window handles
    // them.
    if (auto* progress = std::get_if<TProgressStep>(&step)) {
      AProgress(progress->Position, progress->Maximum);
    } else if (std::holds_alternative<TCompleteStep>(step)) {
      AComplete();
      return;
    } else {
      // The failure leaves Run as a TExportError carrying the pushed message.
      throw TExportError(std::get<TFailStep>(step).Message);
    }
  }
}

void TScriptedRun::Push(TStep AStep) {
  std::lock_guard lock(FMutex);
  FSteps.push_back(std::move(AStep));
  // Every waiting run wakes, and each takes steps from the front of one shared queue.
  FChanged.notify_all();
}

int TScriptedRun::Starts() const {
  std::lock_guard lock(FMutex);
  return FStarts;
}

TStringList TScriptedRun::LastCookies() const {
  std::lock_guard lock(FMutex);
  return FLastCookies;
}

int TScriptedRun::Running() const {
  std::lock_guard lock(FMutex);
  return FRunning;
}

void WindowTest::SetUpTestSuite() {
  // The window and site are made once and kept; TearDownTestSuite leaves them in place.
  if (FForm) return;
  FSite = new TFakeSns();
  ScriptSite(*FSite);
  TSettings settings{FSite->BaseURL(), FSite->Origin() + "/portal/"};
  FForm = new TForm1(settings,
                     [](const TStringList& ACookies, const TProgressProc& AProgress,
                        const TCompleteProc& AComplete) { FRun(ACookies, AProgress, AComplete); });
  FForm->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(FForm));
  // A first document, so that scripts have a page to run in.
  bool blank = false;
  auto connection =
      QObject::connect(FForm->wb, &QWebEngineView::loadFinished, [&](bool) { blank = true; });
  FForm->wb->load(QUrl("about:blank"));
  bool loaded = QTest::qWaitFor([&] { return blank; }, kWaitMs);
  // Disconnected before the local flag goes out of scope.
  QObject::disconnect(connection);
  ASSERT_TRUE(loaded);
}

void WindowTest::TearDownTestSuite() {}

QUrl WindowTest::SiteURL(const std::string& ATarget) {
  return QUrl(QString::fromStdString(FSite->Origin() + ATarget));
}

void WindowTest::UseRun(TRunProc ARun) {
  FRun = std::move(ARun);
}

void WindowTest::SetUp() {
  // The lambda holds its own shared_ptr, so a run still going keeps its script after a later SetUp
  // replaces FScript.
  FScript = std::make_shared<TScriptedRun>();
  UseRun([script = FScript](const TStringList& ACookies, const TProgressProc& AProgress,
                            const TCompleteProc& AComplete) {
    script->Run(ACookies, AProgress, AComplete);
  });
  // Message boxes are modal: the test's own code is stuck beneath them, so a timer answers
  // them, noting what they said and what the window looked like at that moment.
  FBoxCloser = std::make_unique<QTimer>();
  QObject::connect(FBoxCloser.get(), &QTimer::timeout, [this] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    // Records the window state while the box is up, before accepting it.
    FBoxes.push_back({box->text(), box->icon(), TFormState::Of(Form())});
    box->accept();
  });
  FBoxCloser->start(20);
  Settle();
}

void WindowTest::TearDown() {
  // Runs a test left behind must not outlive it: the next test's window is the same.
  for (int left = FScript->Running(); left > 0; --left)
    FScript->Push(TScriptedRun::TFailStep{"test over"});
  // The browser being enabled again shows the window has handled the run's end.
  EXPECT_TRUE(WaitFor([&] { return FScript->Running() == 0 && Form().wb->isEnabled(); }))
      << "a run did not end";
  Settle();
  // Stopped before the controls are reset, so no late box is recorded against the next test.
  FBoxCloser.reset();
  Form().wb->stop();
  Form().edURL->setEnabled(true);
  Form().btnConnect->setEnabled(true);
  Form().wb->setEnabled(true);
  Form().ProgressBar1->setRange(0, 100);
  Form().ProgressBar1->setValue(0);
}

void WindowTest::LoadAndSettle(const QUrl& AURL) {
  bool finished = false;
  auto connection =
      QObject::connect(Form().wb, &QWebEngineView::loadFinished, [&](bool) { finished = true; });
  Form().wb->load(AURL);
  EXPECT_TRUE(WaitFor([&] { return finished; })) << AURL.toString().toStdString();
  QObject::disconnect(connection);
  Settle();
}

void WindowTest::Settle() {
  // Script results come back in order, and the window's own reading of the cookie string went
  // out before this one: once this one is back, the window's is back and queued.
  bool back = false;
  // A trivial script whose only use is to tell when earlier script results are back.
  Form().wb->page()->runJavaScript("0", [&](const QVariant&) { back = true; });
  EXPECT_TRUE(WaitFor([&] { return back; }));
  QCoreApplication::processEvents();
}

bool WindowTest::WaitFor(const std::function<bool()>& ACondition) {
  // qWaitFor keeps processing events while polling, so the window stays live during waits.
  return QTest::qWaitFor(ACondition, kWaitMs);
}

void WindowTest::WaitUntilReady() {
  EXPECT_TRUE(WaitFor([&] {
    // Ready means the URL box, the Connect button and the browser are all enabled again.
    TFormState state = TFormState::Of(Form());
    return state.URLBoxEnabled && state.ConnectEnabled && state.BrowserEnabled;
  }));
}

}  // namespace mirebay::test
