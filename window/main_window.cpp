#include "main_window.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <exception>

#include "model/export_error.h"
#include "model/session_cookies.h"
#include "sns_page.h"

namespace mirebay {

namespace {

// The designed client area; the anchors keep the controls' distances to its edges.
constexpr int kDesignWidth = 940;
constexpr int kDesignHeight = 534;

const char* const kCompleteMessage = "エクスポートが完了しました";
const char* const kFailedMessage = "エクスポートに失敗しました";

}  // namespace

MainWindow::MainWindow(Settings settings, RunFunction run, QWidget* parent)
    : QWidget(parent), m_settings(std::move(settings)), m_controller(std::move(run)) {
  setWindowTitle("Mirebay Exporter");
  // A CJK face so that Japanese renders; the layout is in plain pixels.
  QFont font("Noto Sans CJK JP");
  font.setPixelSize(12);
  setFont(font);
  resize(kDesignWidth, kDesignHeight);

  urlEdit = new QLineEdit(this);
  connectButton = new QPushButton("接続", this);
  browser = new QWebEngineView(this);
  progressBar = new QProgressBar(this);
  progressBar->setRange(0, 100);
  progressBar->setValue(0);
  progressBar->setTextVisible(false);

  placeControls();
  setTabOrder(urlEdit, connectButton);
  setTabOrder(connectButton, browser);
  setTabOrder(browser, progressBar);

  connect(connectButton, &QPushButton::clicked, this, &MainWindow::connectClicked);
  connect(browser, &QWebEngineView::loadFinished, this, &MainWindow::loadFinished);
  connect(browser->page(), &QWebEnginePage::newWindowRequested, this, &MainWindow::openNewWindow);

  connect(&m_controller, &RunController::progressChanged, this, &MainWindow::runProgress);
  connect(&m_controller, &RunController::completed, this, &MainWindow::runComplete);
  connect(&m_controller, &RunController::failed, this, &MainWindow::runFailed);

  urlEdit->setText(QString::fromStdString(m_settings.portalUrl));
}

// The run is stopped and its thread joined before any control goes.
MainWindow::~MainWindow() {
  m_controller.stopAndWait();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeControls();
}

// At the designed size: urlEdit (8, 11, 843, 20), connectButton (857, 8, 75, 25), browser (8, 39,
// 924, 464), progressBar (8, 509, 924, 17); each keeps its distances to the edges it is anchored
// to.
void MainWindow::placeControls() {
  const int width = this->width();
  const int height = this->height();
  auto span = [](int length) { return std::max(length, 0); };
  urlEdit->setGeometry(8, 11, span(width - 8 - (kDesignWidth - 851)), 20);
  connectButton->setGeometry(width - (kDesignWidth - 857), 8, 75, 25);
  browser->setGeometry(8, 39, span(width - 16), span(height - 39 - (kDesignHeight - 503)));
  progressBar->setGeometry(8, height - (kDesignHeight - 509), span(width - 16), 17);
}

void MainWindow::connectClicked() {
  urlEdit->setEnabled(false);
  connectButton->setEnabled(false);
  browser->load(QUrl(urlEdit->text()));
}

void MainWindow::openNewWindow(QWebEngineNewWindowRequest& request) {
  // The request is left unanswered, so no second window opens; the page replaces this one.
  browser->load(request.requestedUrl());
}

void MainWindow::loadFinished() {
  try {
    std::string url = browser->url().toString(QUrl::FullyEncoded).toStdString();
    if (!isSnsPage(url, m_settings.snsBaseUrl)) return;
    // The page calls back also while it is destroyed with the window; the queued hop drops
    // that call together with the window.
    browser->page()->runJavaScript("document.cookie", [this, url](const QVariant& cookieString) {
      QMetaObject::invokeMethod(
          this, [this, url, cookieString] { documentCookiesRead(url, cookieString); },
          Qt::QueuedConnection);
    });
  } catch (const std::exception& error) {
    showHandlerError(error);
  }
}

void MainWindow::documentCookiesRead(const std::string& url, const QVariant& cookieString) {
  try {
    if (cookieString.typeId() != QMetaType::QString)
      throw ExportError("cannot read the cookie string of the page " + url);
    std::vector<std::string> cookies = filterSessionCookies(cookieString.toString().toStdString());
    if (cookies.size() != 3) return;
    // One run at a time: a page that completes again (a reload, a redirect) while browser is
    // disabled belongs to the run in progress.
    if (!browser->isEnabled()) return;
    startRun(std::move(cookies));
  } catch (const std::exception& error) {
    showHandlerError(error);
  }
}

void MainWindow::startRun(std::vector<std::string> cookies) {
  // Started before the controls change, so that a thread that cannot start leaves the window
  // as it was; the run reaches the controls only after this handler has returned.
  m_controller.start(std::move(cookies));
  browser->setEnabled(false);
  progressBar->setRange(0, 0);
}

void MainWindow::runProgress(int position, int maximum) {
  if (position != 0) {
    progressBar->setValue(position);
    return;
  }
  progressBar->setMaximum(maximum);
  progressBar->setValue(0);
}

void MainWindow::runComplete() {
  QMessageBox::information(this, QString(), kCompleteMessage);
  backToReady();
}

void MainWindow::runFailed(const QString& message) {
  QMessageBox::critical(this, QString(), QString(kFailedMessage) + "\n" + message);
  backToReady();
}

void MainWindow::backToReady() {
  browser->load(QUrl("about:blank"));
  // A run that failed before its first report leaves the marquee: back to the starting range.
  if (progressBar->maximum() == 0) progressBar->setMaximum(100);
  progressBar->setValue(0);
  browser->setEnabled(true);
  urlEdit->setEnabled(true);
  connectButton->setEnabled(true);
}

void MainWindow::showHandlerError(const std::exception& error) {
  QMessageBox::critical(this, QString(), QString::fromStdString(error.what()));
}

}  // namespace mirebay
