#include "main_window.h"

#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <exception>

#include "document/unfinished_exports.h"
#include "io/output_folder.h"
#include "message_boxes.h"
#include "model/session_cookies.h"
#include "session_cookie_jar.h"
#include "settings_dialog.h"
#include "sns_page.h"
#include "status_text.h"
#include "stored_settings_file.h"

namespace mirebay {

namespace {

// The window's size when it opens.
constexpr int kDefaultWidth = 940;
constexpr int kDefaultHeight = 534;

}  // namespace

MainWindow::MainWindow(Settings settings, RunFunction run, QWidget* parent)
    : QWidget(parent),
      m_dialogs(*this, m_ui),
      m_cookies(new SessionCookieJar(this)),
      m_controller(std::move(run)) {
  setWindowTitle(kProgramName);
  // A CJK face so that Japanese renders.
  QFont font("Noto Sans CJK JP");
  font.setPixelSize(12);
  setFont(font);
  m_ui = buildControls(*this);
  resize(kDefaultWidth, kDefaultHeight);

  connect(m_ui.connect, &QPushButton::clicked, this, &MainWindow::openAddress);
  connect(m_ui.url, &QLineEdit::returnPressed, this, &MainWindow::openAddress);
  connect(m_ui.settings, &QPushButton::clicked, this, &MainWindow::editSettings);
  connect(m_ui.hintSettings, &QLabel::linkActivated, this, &MainWindow::editSettings);
  connect(m_ui.runButton, &QPushButton::clicked, this, &MainWindow::runButtonClicked);
  connect(m_ui.browser, &QWebEngineView::loadStarted, this, [this] { m_loadedUrl.clear(); });
  connect(m_ui.browser, &QWebEngineView::loadFinished, this, &MainWindow::handleLoadFinished);
  connect(m_ui.browser, &QWebEngineView::urlChanged, this, &MainWindow::showAddress);
  connect(m_ui.browser->page(), &QWebEnginePage::newWindowRequested, this,
          &MainWindow::openNewWindow);
  connect(m_cookies, &SessionCookieJar::cookiesChanged, this, &MainWindow::considerStarting);
  m_cookies->watch(m_ui.browser->page()->profile()->cookieStore());

  connect(&m_controller, &RunController::progressChanged, this, &MainWindow::showRunProgress);
  connect(&m_controller, &RunController::statusChanged, this, &MainWindow::showRunStatus);
  connect(&m_controller, &RunController::ended, this, &MainWindow::runEnded);
  m_retryTimer.setInterval(200);
  connect(&m_retryTimer, &QTimer::timeout, this, &MainWindow::updateRetryCountdown);

  applySettings(std::move(settings));
}

// The run is stopped and its thread joined before any control goes.
MainWindow::~MainWindow() {
  m_controller.stopAndWait();
}

void MainWindow::applySettings(Settings settings) {
  m_settings = std::move(settings);
  m_session.setAutoResume(m_settings.autoResume);
  m_outputProblem.clear();
  try {
    m_outputFolder = outputFolderOf(m_settings);
    checkOutputFolder(m_outputFolder);
  } catch (const std::exception&) {
    if (m_outputFolder.empty()) m_outputFolder = m_settings.outputDir;
    // The reason in the settings dialog's words, not the program's English line.
    QString reason = folderProblemText(shown(m_outputFolder));
    if (reason.isEmpty()) reason = "フォルダを作れないか、書き込めません。";
    m_outputProblem = outputProblemText(m_outputFolder, reason);
  }
  m_ui.url->setText(QString::fromStdString(m_settings.portalUrl));
  findUnfinished();
  // After an export has ended the run button, not a sign-in, starts the next.
  const bool waitingForButton = !m_armed && !m_ui.runButton->isHidden();
  setHint(waitingForButton ? Hint::AnotherExport : Hint::Ready,
          !hasSite() || !m_outputProblem.isEmpty());
}

void MainWindow::findUnfinished() {
  m_unfinished = unfinishedExportToOffer(m_outputFolder);
}

void MainWindow::greet() {
  // A dialog opened before the window first showed is already asking.
  if (closing() || !m_ui.content->isEnabled()) return;
  if (!hasSite() || isPlaceholderSite(m_settings.snsBaseUrl)) {
    editSettings();
    if (closing() || !hasSite()) return;
  } else if (!m_outputProblem.isEmpty()) {
    OutputProblemBox box(m_outputProblem, m_outputFolder, this);
    m_dialogs.showAndWait(box);
    if (closing()) return;
    if (box.settingsChosen()) editSettings();
  }
  // Nothing is requested before 接続: the person may first check the address or the settings.
}

void MainWindow::editSettings() {
  if (m_controller.isRunning() || m_retryTimer.isActive()) return;
  QString defaultFolder;
  try {
    defaultFolder = shown(chooseOutputFolder(std::nullopt));
  } catch (const std::exception&) {
    // The field's own check tells what is wrong with a folder typed in.
  }
  SettingsDialog dialog(m_settings, defaultFolder, this);
  if (m_dialogs.showAndWait(dialog) != QDialog::Accepted || closing()) return;
  const StoredSettings stored = dialog.stored();
  try {
    writeStoredSettings(stored);
    // The new portal goes into the address box; 接続 opens it.
    applySettings(loadSettings(stored));
  } catch (const std::exception& error) {
    showHandlerError("設定を保存できませんでした。", error);
  }
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (m_greeted) return;
  m_greeted = true;
  QTimer::singleShot(0, this, &MainWindow::greet);
}

bool MainWindow::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  if (event->type() == QEvent::WinIdChange) m_dialogs.reshow();
  return handled;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  m_dialogs.close();
  m_retryTimer.stop();
  m_controller.stopAndWait();
  event->accept();
}

void MainWindow::openAddress() {
  if (m_controller.isRunning() || m_retryTimer.isActive()) return;
  // Typed and sent: the box follows the browser again.
  m_ui.url->setModified(false);
  m_armed = true;
  m_ui.runButton->hide();
  m_ui.browser->load(QUrl::fromUserInput(m_ui.url->text()));
}

void MainWindow::showAddress(const QUrl& url) {
  // An address being typed stays until it is sent; a new page with nothing loaded shows none.
  if (url.isEmpty() || (m_ui.url->hasFocus() && m_ui.url->isModified())) return;
  m_ui.url->setText(url.toDisplayString());
}

void MainWindow::openNewWindow(QWebEngineNewWindowRequest& request) {
  // The request is left unanswered, so no second window opens; the page replaces this one.
  m_ui.browser->load(request.requestedUrl());
}

void MainWindow::handleLoadFinished(bool ok) {
  if (m_controller.isRunning()) return;
  // A test or a later version may give the browser another page and profile.
  m_cookies->watch(m_ui.browser->page()->profile()->cookieStore());
  m_loadedUrl = ok ? m_ui.browser->url() : QUrl();
  if (!ok) {
    setHint(Hint::LoadFailed, true);
    return;
  }
  considerStarting();
}

void MainWindow::considerStarting() {
  try {
    // One run at a time: a page that completes again (a reload, a redirect) while a run goes
    // belongs to that run.
    if (closing() || m_asking || m_controller.isRunning() || m_retryTimer.isActive() ||
        m_loadedUrl.isEmpty())
      return;
    if (!hasSite()) {
      setHint(Hint::Ready, true);
      return;
    }
    const QUrl url = m_loadedUrl;
    const std::string address = url.toString(QUrl::FullyEncoded).toStdString();
    switch (pageKind(address, m_settings.snsBaseUrl, m_settings.portalUrl)) {
      case PageKind::Sns:
        break;
      case PageKind::Portal:
      case PageKind::PortalHost:
        setHint(Hint::Ready);
        return;
      case PageKind::SnsHost:
        setHint(Hint::OutsideSns);
        return;
      case PageKind::Elsewhere:
        setHint(Hint::OtherSite, true);
        return;
    }
    std::vector<std::string> cookies = filterSessionCookies(m_cookies->cookieStringFor(url));
    if (cookies.size() != 3) {
      setHint(Hint::NotSignedIn);
      return;
    }
    if (!m_armed) {
      setHint(Hint::ExportOver);
      return;
    }
    if (!m_outputProblem.isEmpty()) {
      setHint(Hint::OutputProblem, true);
      return;
    }
    if (!m_session.isStartChosen() && !m_unfinished.empty() && !askAboutUnfinished()) return;
    startRun(std::move(cookies));
  } catch (const std::exception& error) {
    showHandlerError("このページからエクスポートを始められませんでした。", error);
  }
}

bool MainWindow::askAboutUnfinished() {
  const std::filesystem::path document = m_unfinished;
  UnfinishedBox box(document, this);
  m_asking = true;
  m_dialogs.showAndWait(box);
  m_asking = false;
  if (closing()) return false;
  switch (box.choice()) {
    case UnfinishedBox::Choice::Resume:
      m_unfinished.clear();  // answered: not asked again
      m_session.resumeFrom(document);
      return true;
    case UnfinishedBox::Choice::Afresh:
      m_unfinished.clear();
      m_session.startAfresh();
      return true;
    case UnfinishedBox::Choice::Later:
      break;
  }
  m_armed = false;
  m_ui.runButton->setText("エクスポート開始");
  m_ui.runButton->setEnabled(true);
  m_ui.runButton->show();
  setHint(Hint::AnotherExport);
  return false;
}

void MainWindow::startRun(std::vector<std::string> cookies) {
  // Started before the controls change, so that a thread that cannot start leaves the window
  // as it was; the run reaches the controls only after this handler has returned.
  // The browser's own User-Agent, so that the site sees the same browser.
  m_controller.start(m_session.nextRun(runSettingsFor(
                         m_settings, m_outputFolder,
                         m_ui.browser->page()->profile()->httpUserAgent().toStdString())),
                     cookies);
  m_session.runStarted();
  m_lastCookies = std::move(cookies);
  m_stopAsked = false;
  setBusy(true);
  m_ui.progress->setRange(0, 0);
  m_ui.progress->setTextVisible(false);
  m_ui.progress->resetFormat();
  m_ui.runButton->setText("中止");
  m_ui.runButton->setEnabled(true);
  setHint(Hint::Exporting);
}

void MainWindow::runButtonClicked() {
  if (m_controller.isRunning()) {
    m_stopAsked = true;
    m_controller.stop();
    m_ui.runButton->setEnabled(false);
    m_ui.runButton->setText("中止しています…");
    return;
  }
  if (m_retryTimer.isActive()) {
    m_retryTimer.stop();
    const Countdown countdown = *m_countdown;
    m_countdown.reset();
    m_session.cancelResume();
    // The wait is over: the bar behind the box no longer says when the export would go on.
    m_ui.progress->setTextVisible(false);
    m_ui.progress->resetFormat();
    showFailureBox(countdown.failure, countdown.step.resumable);
    return;
  }
  // Start again: at once on a signed-in page of the SNS, else after signing in. The run that
  // just ended may have left an export to go on from, offered as at start.
  m_armed = true;
  findUnfinished();
  m_ui.runButton->hide();
  considerStarting();
  if (!m_controller.isRunning() && m_armed && !m_asking) {
    m_ui.browser->load(QUrl(QString::fromStdString(m_settings.portalUrl)));
    setHint(Hint::Ready);
  }
}

void MainWindow::showRunProgress(int position, int maximum) {
  if (position != 0) {
    m_ui.progress->setValue(position);
    return;
  }
  m_ui.progress->setMaximum(maximum);
  m_ui.progress->setValue(0);
}

// Inside the bar, so that the layout stays as it is. A marquee shows no text: the status appears
// with the first report.
void MainWindow::showRunStatus(const RunStatus& status) {
  m_ui.progress->setFormat(statusText(status).replace('%', "%%"));
  m_ui.progress->setTextVisible(true);
}

void MainWindow::runEnded(const RunEnd& end) {
  if (closing()) return;
  const NextStep next = m_session.ended(end, m_stopAsked);
  if (next.action == NextStep::Action::Done) {
    reportCompleted(next.lastWritten);
    return;
  }
  const RunFailure failure{end.fault->kind, QString::fromStdString(end.fault->message),
                           end.finished, end.fault->askedWait};
  if (next.action == NextStep::Action::ResumeAfterWait) {
    startRetryCountdown(next, failure);
    return;
  }
  showFailureBox(failure, next.resumable);
}

void MainWindow::reportCompleted(const FinishedExport& outcome) {
  // The exports this one went on from are done with: nothing more to offer.
  m_unfinished.clear();
  CompletionBox box(outcome, m_outputFolder, this);
  // The run is over whatever the box behind it still shows.
  setHintText(box.text());
  m_dialogs.showAndWait(box);
  if (closing()) return;
  backToReady();
  offerAnotherExport();
}

void MainWindow::startRetryCountdown(const NextStep& next, const RunFailure& failure) {
  m_countdown = Countdown{next, failure, std::chrono::steady_clock::now() + next.wait};
  if (m_ui.progress->maximum() == 0) m_ui.progress->setRange(0, 100);
  m_ui.runButton->setText("中止");
  m_ui.runButton->setEnabled(true);
  m_retryTimer.start();
  updateRetryCountdown();
}

void MainWindow::updateRetryCountdown() {
  using namespace std::chrono;
  const auto left = duration_cast<milliseconds>(m_countdown->resumeAt - steady_clock::now());
  if (left <= milliseconds(0)) {
    m_retryTimer.stop();
    m_countdown.reset();
    try {
      startRun(m_lastCookies);
    } catch (const std::exception& error) {
      backToReady();
      showHandlerError("エクスポートを再開できませんでした。", error);
    }
    return;
  }
  const CountdownText text =
      countdownText(m_countdown->step.waitAskedBySite, left, m_countdown->step.attempt);
  m_ui.progress->setFormat(QString(text.bar).replace('%', "%%"));
  m_ui.progress->setTextVisible(true);
  setHintText(text.hint);
}

void MainWindow::showFailureBox(const RunFailure& failure, const std::filesystem::path& resumable) {
  FailureBox box(failure, resumable, m_outputFolder, this);
  setHintText(box.text());
  m_dialogs.showAndWait(box);
  if (closing()) return;
  backToReady();
  if (box.resumeChosen()) {
    resumeAfterFailure(resumable, failure.kind);
    return;
  }
  offerAnotherExport();
}

void MainWindow::offerAnotherExport() {
  m_armed = false;
  m_ui.runButton->setText("もう一度エクスポート");
  m_ui.runButton->setEnabled(true);
  m_ui.runButton->show();
  // The run that ended may have left an export that the button offers to go on from.
  findUnfinished();
  // Not the ready hint: signing in again starts nothing now.
  setHint(Hint::AnotherExport);
}

void MainWindow::resumeAfterFailure(const std::filesystem::path& document, FailureKind kind) {
  m_session.resumeFrom(document);
  m_armed = true;
  if (kind == FailureKind::SignedOut) {
    // A new session first: the resumed run starts on the next signed-in page of the SNS.
    m_ui.browser->load(QUrl(QString::fromStdString(m_settings.portalUrl)));
    setHint(Hint::SignInAgain);
    return;
  }
  try {
    startRun(m_lastCookies);
  } catch (const std::exception& error) {
    showHandlerError("エクスポートを再開できませんでした。", error);
  }
}

void MainWindow::backToReady() {
  // A run that failed before its first report leaves the marquee: back to the starting range.
  if (m_ui.progress->maximum() == 0) m_ui.progress->setMaximum(100);
  m_ui.progress->setValue(0);
  m_ui.progress->setTextVisible(false);
  m_ui.progress->resetFormat();
  setBusy(false);
  setHint(Hint::Ready);
}

void MainWindow::setBusy(bool busy) {
  m_ui.browser->setEnabled(!busy);
  m_ui.url->setEnabled(!busy);
  m_ui.connect->setEnabled(!busy);
  m_ui.settings->setEnabled(!busy);
  m_ui.runButton->setVisible(busy);
}

void MainWindow::setHint(Hint hint, bool offerSettings) {
  const HintState state{m_settings.snsBaseUrl,
                        m_outputFolder,
                        m_outputProblem,
                        m_unfinished,
                        !m_ui.browser->url().isEmpty(),
                        m_ui.runButton->text(),
                        !m_session.resumeDocument().empty()};
  setHintText(hintText(hint, state), offerSettings);
}

void MainWindow::setHintText(const QString& text, bool offerSettings) {
  m_ui.hint->setText(text);
  m_ui.hintSettings->setVisible(offerSettings);
}

void MainWindow::showHandlerError(const QString& sentence, const std::exception& error) {
  HandlerErrorBox box(sentence, error, this);
  m_dialogs.showAndWait(box);
}

}  // namespace mirebay
