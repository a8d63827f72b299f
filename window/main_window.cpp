#include "main_window.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <algorithm>
#include <exception>
#include <optional>

#include "io/output_folder.h"
#include "model/export_error.h"
#include "model/session_cookies.h"
#include "session_cookie_jar.h"
#include "sns_page.h"
#include "status_text.h"

namespace mirebay {

namespace {

// The designed client area; the anchors keep the controls' distances to its edges.
constexpr int kDesignWidth = 940;
constexpr int kDesignHeight = 534;

const char* const kCaption = "Mirebay Exporter";

std::filesystem::path outputFolderOf(const Settings& settings) {
  std::optional<std::filesystem::path> given;
  if (!settings.outputDir.empty()) given = settings.outputDir;
  return chooseOutputFolder(given);
}

}  // namespace

MainWindow::MainWindow(Settings settings, RunFunction run, QWidget* parent)
    : QWidget(parent),
      m_settings(std::move(settings)),
      m_cookies(new SessionCookieJar(this)),
      m_controller(std::move(run)) {
  setWindowTitle(kCaption);
  // A CJK face so that Japanese renders; the layout is in plain pixels.
  QFont font("Noto Sans CJK JP");
  font.setPixelSize(12);
  setFont(font);
  resize(kDesignWidth, kDesignHeight);

  urlEdit = new QLineEdit(this);
  connectButton = new QPushButton("接続", this);
  browser = new QWebEngineView(this);
  hintLabel = new QLabel(this);
  hintLabel->setTextFormat(Qt::PlainText);
  hintLabel->setStyleSheet("color: #444;");
  progressBar = new QProgressBar(this);
  progressBar->setRange(0, 100);
  progressBar->setValue(0);
  progressBar->setTextVisible(false);
  // Over the bar, not beside its chunk, where a long status would be cut off as the bar fills.
  progressBar->setAlignment(Qt::AlignCenter);

  placeControls();
  setTabOrder(urlEdit, connectButton);
  setTabOrder(connectButton, browser);
  setTabOrder(browser, progressBar);

  connect(connectButton, &QPushButton::clicked, this, &MainWindow::connectClicked);
  connect(urlEdit, &QLineEdit::returnPressed, this, &MainWindow::connectClicked);
  connect(browser, &QWebEngineView::loadStarted, this, [this] { m_loadedUrl.clear(); });
  connect(browser, &QWebEngineView::loadFinished, this, &MainWindow::loadFinished);
  connect(browser->page(), &QWebEnginePage::newWindowRequested, this, &MainWindow::openNewWindow);
  connect(m_cookies, &SessionCookieJar::cookiesChanged, this, &MainWindow::considerStarting);
  m_cookies->watch(browser->page()->profile()->cookieStore());

  connect(&m_controller, &RunController::progressChanged, this, &MainWindow::runProgress);
  connect(&m_controller, &RunController::statusChanged, this, &MainWindow::runStatus);
  connect(&m_controller, &RunController::completed, this, &MainWindow::runComplete);
  connect(&m_controller, &RunController::failed, this, &MainWindow::runFailed);
  connect(&m_controller, &RunController::runEnded, this, &MainWindow::runEnded);

  urlEdit->setText(QString::fromStdString(m_settings.portalUrl));
  try {
    m_outputFolder = outputFolderOf(m_settings);
  } catch (const std::exception& error) {
    // Shown now; the run refuses the folder again with the same words.
    m_outputFolder = m_settings.outputDir;
    showHandlerError(error);
  }
  setHint(readyHint());
}

// The run is stopped and its thread joined before any control goes.
MainWindow::~MainWindow() {
  m_controller.stopAndWait();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeControls();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  m_controller.stopAndWait();
  event->accept();
}

// At the designed size: urlEdit (8, 11, 843, 20), connectButton (857, 8, 75, 25), browser (8, 39,
// 924, 442), hintLabel (8, 484, 924, 20), progressBar (8, 509, 924, 17); each keeps its
// distances to the edges it is anchored to.
void MainWindow::placeControls() {
  const int width = this->width();
  const int height = this->height();
  auto span = [](int length) { return std::max(length, 0); };
  urlEdit->setGeometry(8, 11, span(width - 8 - (kDesignWidth - 851)), 20);
  connectButton->setGeometry(width - (kDesignWidth - 857), 8, 75, 25);
  browser->setGeometry(8, 39, span(width - 16), span(height - 39 - (kDesignHeight - 481)));
  hintLabel->setGeometry(8, height - (kDesignHeight - 484), span(width - 16), 20);
  progressBar->setGeometry(8, height - (kDesignHeight - 509), span(width - 16), 17);
}

void MainWindow::connectClicked() {
  if (m_controller.isRunning()) return;
  browser->load(QUrl::fromUserInput(urlEdit->text()));
}

void MainWindow::openNewWindow(QWebEngineNewWindowRequest& request) {
  // The request is left unanswered, so no second window opens; the page replaces this one.
  browser->load(request.requestedUrl());
}

void MainWindow::loadFinished(bool ok) {
  if (m_controller.isRunning()) return;
  // A test or a later version may give the browser another page and profile.
  m_cookies->watch(browser->page()->profile()->cookieStore());
  m_loadedUrl = ok ? browser->url() : QUrl();
  if (!ok) {
    setHint("ページを開けませんでした。上のアドレスを確かめて、もう一度「接続」を押してください。");
    return;
  }
  considerStarting();
}

void MainWindow::considerStarting() {
  try {
    // One run at a time: a page that completes again (a reload, a redirect) while a run goes
    // belongs to that run.
    if (m_controller.isRunning() || m_loadedUrl.isEmpty()) return;
    const QUrl url = m_loadedUrl;
    const std::string address = url.toString(QUrl::FullyEncoded).toStdString();
    const QString base = QString::fromStdString(m_settings.snsBaseUrl);
    if (isSnsPage(address, m_settings.snsBaseUrl)) {
      std::vector<std::string> cookies = filterSessionCookies(m_cookies->cookieStringFor(url));
      if (cookies.size() == 3) {
        startRun(std::move(cookies));
        return;
      }
      setHint(QString("SNS のページですが、ログインのクッキー（authchallenge, PHPSESSID, snsip）が"
                      "%1 個しかありません。ポータルからログインし直してください。")
                  .arg(cookies.size()));
    } else if (isOnSnsHost(address, m_settings.snsBaseUrl)) {
      setHint(QString("このページは SNS（%1）の外です。ログインして SNS のページを開くと、"
                      "エクスポートが始まります。")
                  .arg(base));
    } else {
      setHint(readyHint());
    }
  } catch (const std::exception& error) {
    showHandlerError(error);
  }
}

void MainWindow::startRun(std::vector<std::string> cookies) {
  // Started before the controls change, so that a thread that cannot start leaves the window
  // as it was; the run reaches the controls only after this handler has returned.
  RunRequest request;
  request.cookies = std::move(cookies);
  request.userAgent = browser->page()->profile()->httpUserAgent().toStdString();
  request.resumeFrom = m_resumeFrom;
  m_controller.start(request);
  m_lastCookies = std::move(request.cookies);
  m_resumeFrom.clear();
  browser->setEnabled(false);
  urlEdit->setEnabled(false);
  connectButton->setEnabled(false);
  progressBar->setRange(0, 0);
  setHint(
      QString("エクスポート中です。終わるまでこのウィンドウを開いたままにしてください。保存先: %1")
          .arg(QString::fromStdString(m_outputFolder.string())));
}

void MainWindow::runProgress(int position, int maximum) {
  if (position != 0) {
    progressBar->setValue(position);
    return;
  }
  progressBar->setMaximum(maximum);
  progressBar->setValue(0);
}

// Inside the bar, so that the layout stays as it is. A marquee shows no text: the status appears
// with the first report.
void MainWindow::runStatus(const RunStatus& status) {
  progressBar->setFormat(statusText(status).replace('%', "%%"));
  progressBar->setTextVisible(true);
}

namespace {

// An action button that opens url and leaves the box open.
void addOpenButton(QMessageBox& box, const QString& label, const std::filesystem::path& path) {
  QPushButton* button = box.addButton(label, QMessageBox::ActionRole);
  button->disconnect();
  QObject::connect(button, &QPushButton::clicked, &box, [path] {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path.string())));
  });
}

}  // namespace

void MainWindow::addOpenButtons(QMessageBox& box, const RunOutcome& outcome) {
  const ExportSummary& summary = outcome.summary;
  if (!outcome.archiveIndex.empty())
    addOpenButton(box, "保存版をブラウザで開く", outcome.archiveIndex);
  addOpenButton(box, "フォルダを開く",
                summary.document.empty() ? m_outputFolder : summary.document.parent_path());
}

void MainWindow::runComplete(const RunOutcome& outcome) {
  QMessageBox box(QMessageBox::Information, kCaption, completionText(outcome), QMessageBox::Ok,
                  this);
  addOpenButtons(box, outcome);
  box.exec();
  backToReady();
}

void MainWindow::runFailed(const RunFailure& failure) {
  QMessageBox box(QMessageBox::Critical, kCaption, failureText(failure), QMessageBox::Ok, this);
  const std::filesystem::path& document = failure.kept.summary.document;
  QPushButton* resume = nullptr;
  if (!document.empty()) resume = box.addButton("続きから再開", QMessageBox::AcceptRole);
  addOpenButtons(box, failure.kept);
  box.exec();
  backToReady();
  if (!resume || box.clickedButton() != resume) return;
  m_resumeFrom = document;
  if (failure.kind == FailureKind::SignedOut) {
    // A new session first: the resumed run starts on the next signed-in page of the SNS.
    browser->load(QUrl(QString::fromStdString(m_settings.portalUrl)));
    setHint("もう一度ログインしてください。SNS のページが開くと、続きから再開します。");
    return;
  }
  // The failed run's thread is still handing this report over: start once it has ended.
  m_resumeWhenEnded = true;
}

void MainWindow::runEnded() {
  if (!m_resumeWhenEnded) return;
  m_resumeWhenEnded = false;
  try {
    startRun(m_lastCookies);
  } catch (const std::exception& error) {
    showHandlerError(error);
  }
}

void MainWindow::backToReady() {
  browser->load(QUrl("about:blank"));
  // A run that failed before its first report leaves the marquee: back to the starting range.
  if (progressBar->maximum() == 0) progressBar->setMaximum(100);
  progressBar->setValue(0);
  progressBar->setTextVisible(false);
  progressBar->resetFormat();
  browser->setEnabled(true);
  urlEdit->setEnabled(true);
  connectButton->setEnabled(true);
  setHint(readyHint());
}

void MainWindow::setHint(const QString& text) {
  hintLabel->setText(text);
  hintLabel->setToolTip(text);
}

QString MainWindow::readyHint() const {
  return QString(
             "ポータルでログインすると、SNS のページが開いたところでエクスポートが始まります。"
             "保存先: %1")
      .arg(QString::fromStdString(m_outputFolder.string()));
}

void MainWindow::showHandlerError(const std::exception& error) {
  QMessageBox::critical(this, kCaption, QString::fromStdString(error.what()));
}

}  // namespace mirebay
