#include "main_window.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWindow>
#include <algorithm>
#include <exception>

#include "document/document_names.h"
#include "document/unfinished_exports.h"
#include "io/output_folder.h"
#include "model/date_time.h"
#include "model/export_error.h"
#include "model/session_cookies.h"
#include "run_report.h"
#include "session_cookie_jar.h"
#include "settings_dialog.h"
#include "sns_page.h"
#include "status_text.h"
#include "stored_settings_file.h"
#include "text/url_parts.h"

namespace mirebay {

namespace {

// The window's size when it opens.
constexpr int kDefaultWidth = 940;
constexpr int kDefaultHeight = 534;

const char* const kCaption = "Mirebay Exporter";

// "2024-01-01 12:00" from tavsns_20240101_120000.txt; the file name when it holds no stamp.
QString startedAt(const std::filesystem::path& document) {
  const std::optional<std::string> stamp = stampOf(document.stem().string());
  if (!stamp || !isRunStamp(*stamp)) return QString::fromStdString(document.filename().string());
  // To the minute: the seconds tell a person nothing here.
  return QString::fromStdString(stampForReading(*stamp).substr(0, 16));
}

// The folder of the portal's page, scheme://host[:port]/path/: its pages are the sign-in's.
std::string portalFolder(const std::string& portalUrl) {
  const UrlParts parts = splitUrl(portalUrl);
  return std::string(parts.origin) + std::string(parts.path.substr(0, parts.path.rfind('/') + 1));
}

// Widens box so that each line of its informative text that names one of paths fits on one
// line, as far as the screen allows: a message box would otherwise wrap a path at its slashes.
// Called once the box's texts are set, which lay it out anew.
void fitPaths(QMessageBox& box, const std::vector<std::filesystem::path>& paths) {
  const QFontMetrics metrics(box.font());
  int widest = 0;
  for (const QString& line : box.informativeText().split('\n'))
    for (const std::filesystem::path& path : paths)
      if (!path.empty() && line.contains(shown(path)))
        widest = std::max(widest, metrics.horizontalAdvance(line));
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (widest == 0 || !grid) return;
  // Beside the icon's column; a message box is never made wider than about this.
  constexpr int kIconColumn = 80;
  constexpr int kWidest = 760;
  grid->addItem(new QSpacerItem(std::min(widest + kIconColumn, kWidest), 0), grid->rowCount(), 0, 1,
                grid->columnCount());
}

}  // namespace

MainWindow::MainWindow(Settings settings, RunFunction run, QWidget* parent)
    : QWidget(parent), m_cookies(new SessionCookieJar(this)), m_controller(std::move(run)) {
  setWindowTitle(kCaption);
  // A CJK face so that Japanese renders.
  QFont font("Noto Sans CJK JP");
  font.setPixelSize(12);
  setFont(font);
  buildControls();
  resize(kDefaultWidth, kDefaultHeight);

  connect(m_connectButton, &QPushButton::clicked, this, &MainWindow::openAddress);
  connect(m_urlEdit, &QLineEdit::returnPressed, this, &MainWindow::openAddress);
  connect(m_settingsButton, &QPushButton::clicked, this, &MainWindow::editSettings);
  connect(m_hintSettings, &QLabel::linkActivated, this, &MainWindow::editSettings);
  connect(m_runButton, &QPushButton::clicked, this, &MainWindow::runButtonClicked);
  connect(m_browser, &QWebEngineView::loadStarted, this, [this] { m_loadedUrl.clear(); });
  connect(m_browser, &QWebEngineView::loadFinished, this, &MainWindow::handleLoadFinished);
  connect(m_browser, &QWebEngineView::urlChanged, this, &MainWindow::showAddress);
  connect(m_browser->page(), &QWebEnginePage::newWindowRequested, this, &MainWindow::openNewWindow);
  connect(m_cookies, &SessionCookieJar::cookiesChanged, this, &MainWindow::considerStarting);
  m_cookies->watch(m_browser->page()->profile()->cookieStore());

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

void MainWindow::buildControls() {
  m_content = new QWidget(this);
  m_urlEdit = new QLineEdit(this);
  m_urlEdit->setObjectName("url");
  m_connectButton = new QPushButton("接続", this);
  m_connectButton->setObjectName("connect");
  m_settingsButton = new QPushButton("設定…", this);
  m_settingsButton->setObjectName("settings");
  m_browser = new QWebEngineView(this);
  m_browser->setObjectName("browser");
  m_hintLabel = new QLabel(this);
  m_hintLabel->setObjectName("hint");
  m_hintLabel->setTextFormat(Qt::PlainText);
  m_hintLabel->setStyleSheet("color: #444;");
  // A long hint (a deep output folder) takes a second line rather than widening the window.
  m_hintLabel->setWordWrap(true);
  m_hintLabel->setMinimumWidth(1);
  m_hintSettings = new QLabel("<a href=\"settings\">設定を開く</a>", this);
  m_hintSettings->setObjectName("hintSettings");
  m_hintSettings->hide();
  m_progressBar = new QProgressBar(this);
  m_progressBar->setObjectName("progress");
  m_progressBar->setRange(0, 100);
  m_progressBar->setValue(0);
  m_progressBar->setTextVisible(false);
  m_progressBar->setFixedHeight(17);
  // Over the bar, not beside its chunk, where a long status would be cut off as the bar fills.
  m_progressBar->setAlignment(Qt::AlignCenter);
  m_runButton = new QPushButton(this);
  m_runButton->setObjectName("runButton");
  m_runButton->hide();

  auto* top = new QHBoxLayout;
  top->addWidget(m_urlEdit, 1);
  top->addWidget(m_connectButton);
  top->addWidget(m_settingsButton);
  auto* hint = new QHBoxLayout;
  hint->addWidget(m_hintLabel, 1);
  hint->addWidget(m_hintSettings);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(m_progressBar, 1);
  bottom->addWidget(m_runButton);
  auto* layout = new QVBoxLayout(m_content);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(5);
  layout->addLayout(top);
  layout->addWidget(m_browser, 1);
  layout->addLayout(hint);
  layout->addLayout(bottom);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(m_content);
  setTabOrder(m_urlEdit, m_connectButton);
  setTabOrder(m_connectButton, m_settingsButton);
  setTabOrder(m_settingsButton, m_browser);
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
    // The hint's line first; the start-up box shows the whole.
    m_outputProblem = QString(
                          "保存先のフォルダ（%1）に保存できません。「設定…」で保存先を変えて"
                          "ください。\n保存先: %1\n理由: %2")
                          .arg(shown(m_outputFolder), reason);
  }
  m_urlEdit->setText(QString::fromStdString(m_settings.portalUrl));
  findUnfinished();
  // After an export has ended the run button, not a sign-in, starts the next.
  const bool waitingForButton = !m_armed && !m_runButton->isHidden();
  setHint(waitingForButton ? anotherExportHint() : readyHint(),
          !hasSite() || !m_outputProblem.isEmpty());
}

void MainWindow::findUnfinished() {
  m_unfinished = unfinishedExportToOffer(m_outputFolder);
}

void MainWindow::greet() {
  // A dialog opened before the window first showed is already asking.
  if (m_closing || !m_content->isEnabled()) return;
  if (!hasSite() || isPlaceholderSite(m_settings.snsBaseUrl)) {
    editSettings();
    if (m_closing || !hasSite()) return;
  } else if (!m_outputProblem.isEmpty()) {
    QMessageBox box(QMessageBox::Warning, kCaption, "保存先のフォルダに保存できません。",
                    QMessageBox::NoButton, this);
    box.setInformativeText(m_outputProblem.section('\n', 1) +
                           "\n「設定…」で保存先を変えてください。");
    fitPaths(box, {m_outputFolder});
    QPushButton* settings = box.addButton("設定…", QMessageBox::AcceptRole);
    box.setEscapeButton(box.addButton("閉じる", QMessageBox::RejectRole));
    box.setDefaultButton(settings);
    showAndWait(box);
    if (m_closing) return;
    if (box.clickedButton() == settings) editSettings();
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
  if (showAndWait(dialog) != QDialog::Accepted || m_closing) return;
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
  if (event->type() == QEvent::WinIdChange) reshowDialogs();
  return handled;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  m_closing = true;
  // Their handlers see m_closing once the dialogs have returned, and do nothing more.
  for (QDialog* dialog : findChildren<QDialog*>())
    if (dialog->isVisible()) dialog->reject();
  m_retryTimer.stop();
  m_controller.stopAndWait();
  event->accept();
}

void MainWindow::openAddress() {
  if (m_controller.isRunning() || m_retryTimer.isActive()) return;
  // Typed and sent: the box follows the browser again.
  m_urlEdit->setModified(false);
  m_armed = true;
  m_runButton->hide();
  m_browser->load(QUrl::fromUserInput(m_urlEdit->text()));
}

void MainWindow::showAddress(const QUrl& url) {
  // An address being typed stays until it is sent; a new page with nothing loaded shows none.
  if (url.isEmpty() || (m_urlEdit->hasFocus() && m_urlEdit->isModified())) return;
  m_urlEdit->setText(url.toDisplayString());
}

void MainWindow::openNewWindow(QWebEngineNewWindowRequest& request) {
  // The request is left unanswered, so no second window opens; the page replaces this one.
  m_browser->load(request.requestedUrl());
}

void MainWindow::handleLoadFinished(bool ok) {
  if (m_controller.isRunning()) return;
  // A test or a later version may give the browser another page and profile.
  m_cookies->watch(m_browser->page()->profile()->cookieStore());
  m_loadedUrl = ok ? m_browser->url() : QUrl();
  if (!ok) {
    setHint(
        "ページを開けませんでした。上のアドレスとインターネットへの接続を確かめて、もう一度"
        "「接続」を押してください。",
        true);
    return;
  }
  considerStarting();
}

void MainWindow::considerStarting() {
  try {
    // One run at a time: a page that completes again (a reload, a redirect) while a run goes
    // belongs to that run.
    if (m_closing || m_asking || m_controller.isRunning() || m_retryTimer.isActive() ||
        m_loadedUrl.isEmpty())
      return;
    if (!hasSite()) {
      setHint(readyHint(), true);
      return;
    }
    const QUrl url = m_loadedUrl;
    const std::string address = url.toString(QUrl::FullyEncoded).toStdString();
    const std::string& base = m_settings.snsBaseUrl;
    const bool portal =
        url.scheme() == "about" || isSnsPage(address, portalFolder(m_settings.portalUrl));
    if (isSnsPage(address, base)) {
      std::vector<std::string> cookies = filterSessionCookies(m_cookies->cookieStringFor(url));
      if (cookies.size() != 3) {
        setHint(
            "SNS のページですが、ログインが済んでいません（ログイン情報が足りません）。"
            "ポータルからログインし直してください。");
        return;
      }
      if (!m_armed) {
        setHint(
            "エクスポートは終わっています。もう一度エクスポートするときは、下の"
            "「もう一度エクスポート」を押してください。");
        return;
      }
      if (!m_outputProblem.isEmpty()) {
        setHint(m_outputProblem.section('\n', 0, 0), true);
        return;
      }
      if (!m_session.isStartChosen() && !m_unfinished.empty() && !askAboutUnfinished()) return;
      startRun(std::move(cookies));
    } else if (portal) {
      setHint(readyHint());
    } else if (isOnSnsHost(address, base)) {
      setHint(QString("このページは SNS（%1）の外です。ログインして SNS のページを開くと、"
                      "エクスポートが始まります。")
                  .arg(QString::fromStdString(base)));
    } else if (isOnSnsHost(address, m_settings.portalUrl)) {
      setHint(readyHint());
    } else {
      setHint(QString("このページは設定したサイト（%1）のものではありません。別のサイトを"
                      "エクスポートするときは、設定で SNS のアドレスを変えてください。")
                  .arg(siteName()),
              true);
    }
  } catch (const std::exception& error) {
    showHandlerError("このページからエクスポートを始められませんでした。", error);
  }
}

bool MainWindow::askAboutUnfinished() {
  const std::filesystem::path document = m_unfinished;
  QMessageBox box(QMessageBox::Question, kCaption, "途中で終わったエクスポートがあります。",
                  QMessageBox::NoButton, this);
  box.setInformativeText(QString("%1 に始めたエクスポートの続きから再開できます。保存済みの日記や"
                                 "画像は、もう一度読み込みません。\n%2")
                             .arg(startedAt(document), shown(document)));
  fitPaths(box, {document});
  QPushButton* resume = box.addButton("続きから再開", QMessageBox::AcceptRole);
  QPushButton* fresh = box.addButton("最初からエクスポート", QMessageBox::AcceptRole);
  QPushButton* later = box.addButton("あとで", QMessageBox::RejectRole);
  box.setDefaultButton(resume);
  box.setEscapeButton(later);
  m_asking = true;
  showAndWait(box);
  m_asking = false;
  if (m_closing) return false;
  if (box.clickedButton() == resume || box.clickedButton() == fresh) {
    m_unfinished.clear();  // answered: not asked again
    if (box.clickedButton() == resume)
      m_session.resumeFrom(document);
    else
      m_session.startAfresh();
    return true;
  }
  m_armed = false;
  m_runButton->setText("エクスポート開始");
  m_runButton->setEnabled(true);
  m_runButton->show();
  setHint(anotherExportHint());
  return false;
}

void MainWindow::startRun(std::vector<std::string> cookies) {
  // Started before the controls change, so that a thread that cannot start leaves the window
  // as it was; the run reaches the controls only after this handler has returned.
  // The browser's own User-Agent, so that the site sees the same browser.
  m_controller.start(
      m_session.nextRun(runSettingsFor(
          m_settings, m_outputFolder, m_browser->page()->profile()->httpUserAgent().toStdString())),
      cookies);
  m_session.runStarted();
  m_lastCookies = std::move(cookies);
  m_stopAsked = false;
  setBusy(true);
  m_progressBar->setRange(0, 0);
  m_progressBar->setTextVisible(false);
  m_progressBar->resetFormat();
  m_runButton->setText("中止");
  m_runButton->setEnabled(true);
  const QString doing = m_session.resumeDocument().empty() ? "エクスポート中です。"
                                                           : "前回の続きからエクスポート中です。";
  setHint(doing + QString("終わるまでこのウィンドウを開いたままにしてください。保存先: %1")
                      .arg(shown(m_outputFolder)));
}

void MainWindow::runButtonClicked() {
  if (m_controller.isRunning()) {
    m_stopAsked = true;
    m_controller.stop();
    m_runButton->setEnabled(false);
    m_runButton->setText("中止しています…");
    return;
  }
  if (m_retryTimer.isActive()) {
    m_retryTimer.stop();
    const Countdown countdown = *m_countdown;
    m_countdown.reset();
    m_session.cancelResume();
    // The wait is over: the bar behind the box no longer says when the export would go on.
    m_progressBar->setTextVisible(false);
    m_progressBar->resetFormat();
    showFailureBox(countdown.failure, countdown.step.resumable);
    return;
  }
  // Start again: at once on a signed-in page of the SNS, else after signing in. The run that
  // just ended may have left an export to go on from, offered as at start.
  m_armed = true;
  findUnfinished();
  m_runButton->hide();
  considerStarting();
  if (!m_controller.isRunning() && m_armed && !m_asking) {
    m_browser->load(QUrl(QString::fromStdString(m_settings.portalUrl)));
    setHint(readyHint());
  }
}

void MainWindow::showRunProgress(int position, int maximum) {
  if (position != 0) {
    m_progressBar->setValue(position);
    return;
  }
  m_progressBar->setMaximum(maximum);
  m_progressBar->setValue(0);
}

// Inside the bar, so that the layout stays as it is. A marquee shows no text: the status appears
// with the first report.
void MainWindow::showRunStatus(const RunStatus& status) {
  m_progressBar->setFormat(statusText(status).replace('%', "%%"));
  m_progressBar->setTextVisible(true);
}

namespace {

// An action button that opens path and leaves the box open.
void addOpenButton(QMessageBox& box, const QString& label, const std::filesystem::path& path) {
  QPushButton* button = box.addButton(label, QMessageBox::ActionRole);
  button->disconnect();
  QObject::connect(button, &QPushButton::clicked, &box, [path] {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path.string())));
  });
}

void fill(QMessageBox& box, const RunReport& report, const FinishedExport& outcome) {
  box.setInformativeText(report.informative);
  if (!report.detail.isEmpty()) box.setDetailedText(report.detail);
  fitPaths(box, {outcome.summary.document, outcome.summary.imageFolder, outcome.archiveIndex});
}

}  // namespace

void MainWindow::addOpenButtons(QMessageBox& box, const FinishedExport& outcome) {
  if (isOnDisk(outcome.archiveIndex))
    addOpenButton(box, "閲覧用ページを開く", outcome.archiveIndex);
  const std::filesystem::path& document = outcome.summary.document;
  const std::filesystem::path folder = isOnDisk(document) ? document.parent_path() : m_outputFolder;
  if (isOnDisk(folder)) addOpenButton(box, "フォルダを開く", folder);
}

void MainWindow::runEnded(const RunEnd& end) {
  if (m_closing) return;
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
  const RunReport report = completionReport(outcome);
  // The run is over whatever the box behind it still shows.
  setHint(report.text);
  QMessageBox box(QMessageBox::Information, kCaption, report.text, QMessageBox::Ok, this);
  fill(box, report, outcome);
  addOpenButtons(box, outcome);
  // Without an escape button the box would refuse the window manager's close.
  box.setEscapeButton(QMessageBox::Ok);
  showAndWait(box);
  if (m_closing) return;
  backToReady();
  offerAnotherExport();
}

void MainWindow::startRetryCountdown(const NextStep& next, const RunFailure& failure) {
  m_countdown = Countdown{next, failure, std::chrono::steady_clock::now() + next.wait};
  if (m_progressBar->maximum() == 0) m_progressBar->setRange(0, 100);
  m_runButton->setText("中止");
  m_runButton->setEnabled(true);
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
  const QString wait = waitText(duration_cast<std::chrono::seconds>(left + milliseconds(999)));
  const int attempt = m_countdown->step.attempt;
  const QString text =
      m_countdown->step.waitAskedBySite
          ? QString("サイトの指示で、%1待ってから続きを自動で再開します（%2 回目）。")
                .arg(wait)
                .arg(attempt)
          : QString("サイトとの通信が途切れました。%1後に続きから自動で再開します（%2 回目）。")
                .arg(wait)
                .arg(attempt);
  m_progressBar->setFormat(QString(text).replace('%', "%%"));
  m_progressBar->setTextVisible(true);
  setHint(text + "やめるときは「中止」を押してください。");
}

void MainWindow::showFailureBox(const RunFailure& failure, std::filesystem::path resumable) {
  if (!isOnDisk(resumable)) resumable.clear();
  const RunReport report = failureReport(failure);
  setHint(report.text);
  const bool stopped = failure.kind == FailureKind::Stopped;
  QMessageBox box(stopped ? QMessageBox::Information : QMessageBox::Critical, kCaption, report.text,
                  QMessageBox::NoButton, this);
  fill(box, report, failure.kept);
  QPushButton* resume = nullptr;
  if (!resumable.empty()) resume = box.addButton("続きから再開", QMessageBox::AcceptRole);
  QPushButton* close = box.addButton("閉じる", QMessageBox::RejectRole);
  addOpenButtons(box, failure.kept);
  box.setDefaultButton(resume ? resume : close);
  box.setEscapeButton(close);
  showAndWait(box);
  if (m_closing) return;
  backToReady();
  if (resume && box.clickedButton() == resume) {
    resumeAfterFailure(resumable, failure.kind);
    return;
  }
  offerAnotherExport();
}

void MainWindow::offerAnotherExport() {
  m_armed = false;
  m_runButton->setText("もう一度エクスポート");
  m_runButton->setEnabled(true);
  m_runButton->show();
  // The run that ended may have left an export that the button offers to go on from.
  findUnfinished();
  // Not the ready hint: signing in again starts nothing now.
  setHint(anotherExportHint());
}

QString MainWindow::anotherExportHint() const {
  if (!m_outputProblem.isEmpty()) return m_outputProblem.section('\n', 0, 0);
  const QString button = m_runButton->text();
  if (!m_unfinished.empty())
    return QString(
               "途中で終わったエクスポート（%1 に開始）があります。下の「%2」を押すと、続きから"
               "再開するか最初からかを選べます。保存先: %3")
        .arg(startedAt(m_unfinished), button, shown(m_outputFolder));
  return QString("もう一度エクスポートするときは、下の「%1」を押してください。保存先: %2")
      .arg(button, shown(m_outputFolder));
}

void MainWindow::resumeAfterFailure(const std::filesystem::path& document, FailureKind kind) {
  m_session.resumeFrom(document);
  m_armed = true;
  if (kind == FailureKind::SignedOut) {
    // A new session first: the resumed run starts on the next signed-in page of the SNS.
    m_browser->load(QUrl(QString::fromStdString(m_settings.portalUrl)));
    setHint("もう一度ログインしてください。SNS のページが開くと、続きから再開します。");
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
  if (m_progressBar->maximum() == 0) m_progressBar->setMaximum(100);
  m_progressBar->setValue(0);
  m_progressBar->setTextVisible(false);
  m_progressBar->resetFormat();
  setBusy(false);
  setHint(readyHint());
}

void MainWindow::setBusy(bool busy) {
  m_browser->setEnabled(!busy);
  m_urlEdit->setEnabled(!busy);
  m_connectButton->setEnabled(!busy);
  m_settingsButton->setEnabled(!busy);
  m_runButton->setVisible(busy);
}

void MainWindow::setHint(const QString& text, bool offerSettings) {
  m_hintLabel->setText(text);
  m_hintSettings->setVisible(offerSettings);
}

QString MainWindow::siteName() const {
  return QString::fromStdString(urlHost(m_settings.snsBaseUrl));
}

QString MainWindow::readyHint() const {
  if (!hasSite())
    return "エクスポートする SNS がまだ設定されていません。「設定…」で SNS のアドレスを入れて"
           "ください。";
  if (!m_outputProblem.isEmpty()) return m_outputProblem.section('\n', 0, 0);
  // Nothing is opened by itself: until 接続, the hint starts with it.
  const QString signIn = m_browser->url().isEmpty()
                             ? QString("「接続」を押して %1 にログインすると")
                             : QString("%1 にログインすると");
  if (!m_unfinished.empty())
    return QString(
               "途中で終わったエクスポート（%1 に開始）があります。%2、続きから再開するか"
               "選べます。保存先: %3")
        .arg(startedAt(m_unfinished), signIn.arg(siteName()), shown(m_outputFolder));
  return QString("%1、SNS のページが開いたところでエクスポートが始まります。保存先: %2")
      .arg(signIn.arg(siteName()), shown(m_outputFolder));
}

void MainWindow::showHandlerError(const QString& sentence, const std::exception& error) {
  QMessageBox box(QMessageBox::Critical, kCaption, sentence, QMessageBox::Ok, this);
  box.setDetailedText(technicalDetail(QString::fromStdString(error.what())));
  showAndWait(box);
}

void MainWindow::settleForDialog() {
  if (!isVisible()) show();
  // The browser's first surface makes Qt replace the window's native window once; until its
  // render widget is there, a dialog would name a window about to go.
  const auto settled = [this] {
    return m_closing || (windowHandle() && windowHandle()->isExposed() && m_browser->focusProxy());
  };
  if (settled()) return;
  QEventLoop loop;
  QTimer poll;
  connect(&poll, &QTimer::timeout, &loop, [&] {
    if (settled()) loop.quit();
  });
  poll.start(20);
  // A browser that never makes its widget does not hold the dialog back for long; a late
  // replacement shows the dialog again (reshowDialogs).
  QTimer::singleShot(5000, &loop, &QEventLoop::quit);
  loop.exec();
}

void MainWindow::reshowDialogs() {
  for (QDialog* dialog : findChildren<QDialog*>(Qt::FindDirectChildrenOnly)) {
    if (!dialog->isVisible()) continue;
    dialog->hide();
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
  }
}

int MainWindow::showAndWait(QDialog& dialog) {
  if (m_closing) return QDialog::Rejected;
  settleForDialog();
  if (m_closing) return QDialog::Rejected;
  const bool wasEnabled = m_content->isEnabled();
  m_content->setEnabled(false);
  QEventLoop loop;
  connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
  dialog.setWindowModality(Qt::NonModal);
  dialog.show();
  dialog.raise();
  dialog.activateWindow();
  loop.exec(QEventLoop::DialogExec);
  m_content->setEnabled(wasEnabled);
  return dialog.result();
}

}  // namespace mirebay
