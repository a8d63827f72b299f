#include "window_harness.h"

#include <httplib.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "model/export_error.h"
#include "model/progress.h"
#include "site_pages.h"

namespace mirebay::test {

namespace {

// A bound for a hang, not a speed: a machine loaded by other builds may take long.
constexpr int kWaitMs = 120000;

// A page that sets its cookies through Set-Cookie headers, as a sign-in does.
void setCookiePage(FakeSns& site, const std::string& target,
                   const std::vector<std::string>& setCookies, const std::string& body) {
  site.setHandler(target, [=](const httplib::Request&, httplib::Response& response) {
    for (const std::string& cookie : setCookies) response.set_header("Set-Cookie", cookie);
    response.set_content(body, "text/html; charset=UTF-8");
  });
}

std::string page(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html><html><head><meta charset=\"UTF-8\"><title>" + title +
         "</title></head><body>" + body + "</body></html>";
}

// Each page keeps its cookies to its own path, so that one scenario's cookies never show in
// another's document.cookie.
void scriptSite(FakeSns& site) {
  setCookiePage(site, "/portal/",
                {"authchallenge=portal1; Path=/portal/", "PHPSESSID=portal2; Path=/portal/",
                 "snsip=portal3; Path=/portal/"},
                page("ポータル", "<h1>会員ポータル</h1>"));
  setCookiePage(site, "/sns/three/home",
                {"theme=dark; Path=/sns/three/", "authchallenge=a1; Path=/sns/three/",
                 "PHPSESSID=p1; Path=/sns/three/", "snsip=s1; Path=/sns/three/"},
                page("ホーム", "<h1>マイホーム</h1>"));
  setCookiePage(site, "/SNS/upper/home",
                {"authchallenge=a2; Path=/SNS/upper/", "PHPSESSID=p2; Path=/SNS/upper/",
                 "snsip=s2; Path=/SNS/upper/"},
                page("ホーム", "<h1>マイホーム</h1>"));
  setCookiePage(site, "/sns/two/home",
                {"authchallenge=a3; Path=/sns/two/", "PHPSESSID=p3; Path=/sns/two/"},
                page("ログイン", "<h1>ログインしてください</h1>"));
  setCookiePage(site, "/sns/four/home",
                {"authchallenge=a4; Path=/sns/four/", "PHPSESSID=p4; Path=/sns/four/",
                 "snsip=s4; Path=/sns/four/", "PHPSESSID=p5; Path=/sns/four/home"},
                page("ホーム", "<h1>マイホーム</h1>"));
  setCookiePage(site, "/sns/e2e/home",
                {"authchallenge=AUTHsecret61; Path=/sns/e2e/",
                 "PHPSESSID=PHPsecret62; Path=/sns/e2e/", "snsip=IPsecret63; Path=/sns/e2e/"},
                page("ホーム", "<h1>マイホーム</h1>"));
  // The account of the runs the window starts: no diary, no albums.
  site.setPage("/sns/?m=pc&a=page_fh_diary_list", diaryListPage({}));
  site.setPage("/sns/popup/home",
               page("リンク",
                    "<a id=\"link\" href=\"/sns/popup/target\" target=\"_blank\">別窓"
                    "</a>"));
  site.setPage("/sns/popup/target", page("別窓", "<h1>別窓のページ</h1>"));
  site.setHandler("/sns/moved", [](const httplib::Request&, httplib::Response& response) {
    response.set_redirect("/sns/popup/target");
  });
  // Session cookies a script cannot read: only the browser's cookie store shows them.
  setCookiePage(
      site, "/sns/httponly/home",
      {"authchallenge=h1; Path=/sns/httponly/; HttpOnly",
       "PHPSESSID=h2; Path=/sns/httponly/; HttpOnly", "snsip=h3; Path=/sns/httponly/; HttpOnly"},
      page("ホーム", "<h1>マイホーム</h1>"));
  // The SNS host, outside the base URL, with the three cookies.
  setCookiePage(
      site, "/other/home",
      {"authchallenge=o1; Path=/other/", "PHPSESSID=o2; Path=/other/", "snsip=o3; Path=/other/"},
      page("別の場所", "<h1>SNS の外</h1>"));
}

}  // namespace

namespace {

template <typename T>
T* part(const MainWindow& window, const char* name) {
  T* found = window.findChild<T*>(name);
  if (!found) ADD_FAILURE() << "no " << name;
  return found;
}

}  // namespace

QLineEdit* urlEdit(const MainWindow& form) {
  return part<QLineEdit>(form, "url");
}
QPushButton* connectButton(const MainWindow& form) {
  return part<QPushButton>(form, "connect");
}
QPushButton* settingsButton(const MainWindow& form) {
  return part<QPushButton>(form, "settings");
}
QLabel* hintLabel(const MainWindow& form) {
  return part<QLabel>(form, "hint");
}
QLabel* hintSettings(const MainWindow& form) {
  return part<QLabel>(form, "hintSettings");
}
QProgressBar* progressBar(const MainWindow& form) {
  return part<QProgressBar>(form, "progress");
}
QPushButton* runButton(const MainWindow& form) {
  return part<QPushButton>(form, "runButton");
}

WindowState WindowState::of(const MainWindow& form) {
  return {urlEdit(form)->isEnabled(),
          connectButton(form)->isEnabled(),
          form.browser()->isEnabled(),
          progressBar(form)->minimum(),
          progressBar(form)->maximum(),
          progressBar(form)->value(),
          urlEdit(form)->text(),
          hintLabel(form)->text(),
          progressBar(form)->isTextVisible() ? progressBar(form)->text() : QString()};
}

ExportSummary ScriptedRun::run(const RunSettings& settings, const std::vector<std::string>& cookies,
                               RunObserver* observer) {
  {
    std::lock_guard lock(m_mutex);
    ++m_starts;
    ++m_running;
    m_lastCookies = cookies;
    m_lastResumeFrom = settings.resumeFrom;
  }
  struct End {
    ScriptedRun& run;
    ~End() {
      std::lock_guard lock(run.m_mutex);
      --run.m_running;
    }
  } end{*this};
  for (;;) {
    Step step;
    {
      std::unique_lock lock(m_mutex);
      m_changed.wait(lock, [&] { return !m_steps.empty(); });
      step = m_steps.front();
      m_steps.pop_front();
    }
    if (auto* report = std::get_if<ProgressStep>(&step)) {
      observer->progressChanged(report->position, report->maximum);
    } else if (std::holds_alternative<CompleteStep>(step)) {
      return {};
    } else {
      const FailStep& fail = std::get<FailStep>(step);
      ExportSummary kept;
      kept.document = fail.document;
      throw RunFailed(ExportError(fail.message, fail.kind, fail.askedWait), kept);
    }
  }
}

void ScriptedRun::push(Step step) {
  std::lock_guard lock(m_mutex);
  m_steps.push_back(std::move(step));
  m_changed.notify_all();
}

int ScriptedRun::starts() const {
  std::lock_guard lock(m_mutex);
  return m_starts;
}

std::filesystem::path ScriptedRun::lastResumeFrom() const {
  std::lock_guard lock(m_mutex);
  return m_lastResumeFrom;
}

std::vector<std::string> ScriptedRun::lastCookies() const {
  std::lock_guard lock(m_mutex);
  return m_lastCookies;
}

int ScriptedRun::running() const {
  std::lock_guard lock(m_mutex);
  return m_running;
}

void WindowTest::SetUpTestSuite() {
  if (m_form) return;
  m_site = new FakeSns();
  scriptSite(*m_site);
  Settings settings{m_site->baseUrl(), m_site->origin() + "/portal/"};
  m_form =
      new MainWindow(settings, [](const RunSettings& run, const std::vector<std::string>& cookies,
                                  RunObserver* observer) { return m_run(run, cookies, observer); });
  // Failures are reported at once unless a test asks for automatic resumes.
  m_form->setRetryWaits([](int) { return std::nullopt; });
  m_form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_form));
  // A first document, so that scripts have a page to run in.
  bool blank = false;
  auto connection = QObject::connect(m_form->browser(), &QWebEngineView::loadFinished,
                                     [&](bool) { blank = true; });
  m_form->browser()->load(QUrl("about:blank"));
  bool loaded = QTest::qWaitFor([&] { return blank; }, kWaitMs);
  QObject::disconnect(connection);
  ASSERT_TRUE(loaded);
}

void WindowTest::TearDownTestSuite() {}

QUrl WindowTest::siteUrl(const std::string& target) {
  return QUrl(QString::fromStdString(m_site->origin() + target));
}

void WindowTest::useRun(RunFunction run) {
  m_run = std::move(run);
}

void WindowTest::SetUp() {
  m_script = std::make_shared<ScriptedRun>();
  useRun(
      [script = m_script](const RunSettings& run, const std::vector<std::string>& cookies,
                          RunObserver* observer) { return script->run(run, cookies, observer); });
  // The window waits for its message boxes in an event loop of its own, beneath which the
  // test's code is stuck; so a timer answers them, noting what they said and what the window
  // looked like at that moment.
  m_boxCloser = std::make_unique<QTimer>();
  QObject::connect(m_boxCloser.get(), &QTimer::timeout, [this] {
    auto* box = qobject_cast<QMessageBox*>(openDialog());
    if (!box || !box->isVisible()) return;
    QStringList buttons;
    for (QAbstractButton* button : box->buttons()) buttons << button->text();
    // Qt's own name for the label.
    const auto* informative = box->findChild<QLabel*>("qt_msgbox_informativelabel");
    m_boxes.push_back({box->text(), box->icon(), WindowState::of(window()), box->windowTitle(),
                       box->informativeText(), box->detailedText(),
                       box->defaultButton() ? box->defaultButton()->text() : QString(), buttons,
                       informative ? informative->contentsRect().width() : 0,
                       informative ? informative->font() : QFont()});
    for (QAbstractButton* button : box->buttons()) {
      if (!m_answer.isEmpty() && button->text() == m_answer) {
        button->click();
        return;
      }
    }
    box->accept();
  });
  m_boxCloser->start(20);
  settle();
}

void WindowTest::TearDown() {
  // Runs a test left behind must not outlive it: the next test's window is the same.
  for (int left = m_script->running(); left > 0; --left)
    m_script->push(ScriptedRun::FailStep{"test over"});
  EXPECT_TRUE(waitFor([&] { return m_script->running() == 0 && window().browser()->isEnabled(); }))
      << "a run did not end";
  settle();
  m_boxCloser.reset();
  rearm();
  progressBar(window())->setRange(0, 100);
  progressBar(window())->setValue(0);
}

void WindowTest::rearm() {
  bool finished = false;
  auto connection = QObject::connect(window().browser(), &QWebEngineView::loadFinished,
                                     [&](bool) { finished = true; });
  urlEdit(window())->setText("about:blank");
  connectButton(window())->click();
  EXPECT_TRUE(waitFor([&] { return finished; }));
  QObject::disconnect(connection);
}

void WindowTest::loadAndSettle(const QUrl& url) {
  bool finished = false;
  auto connection = QObject::connect(window().browser(), &QWebEngineView::loadFinished,
                                     [&](bool) { finished = true; });
  window().browser()->load(url);
  EXPECT_TRUE(waitFor([&] { return finished; })) << url.toString().toStdString();
  QObject::disconnect(connection);
  settle();
}

void WindowTest::settle() {
  // Script results come back in order, and the window's own reading of the cookie string went
  // out before this one: once this one is back, the window's is back and queued.
  bool back = false;
  window().browser()->page()->runJavaScript("0", [&](const QVariant&) { back = true; });
  EXPECT_TRUE(waitFor([&] { return back; }));
  QCoreApplication::processEvents();
}

bool WindowTest::waitFor(const std::function<bool()>& condition) {
  return QTest::qWaitFor(condition, kWaitMs);
}

void WindowTest::waitUntilReady() {
  EXPECT_TRUE(waitFor([&] {
    WindowState state = WindowState::of(window());
    return state.urlBoxEnabled && state.connectEnabled && state.browserEnabled;
  }));
}

}  // namespace mirebay::test
