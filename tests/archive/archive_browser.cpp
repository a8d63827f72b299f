/*
 * Drives a real WebEngine page synchronously for tests. Each blocking call (load, evaluate,
 * loadAllImages, settle) spins a local QEventLoop until a signal, a script callback or a timer
 * ends it. RequestLog sits on the private profile as its interceptor: it records every requested
 * URL under a mutex and blocks any URL that is not a local file. ConsolePage keeps the page's
 * console text. The constructor wires the profile, then the page, then the view, and the
 * destructor takes them down in reverse order. clearLogs empties both logs between tests.
 */
#include "archive_browser.h"

#include <QEventLoop>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <memory>
#include <mutex>

namespace mirebay::test {

namespace {

// Upper bound for every signal- or callback-driven wait here. A wait that reaches it does not
// fail: it returns its not-done value, which is false or an invalid QVariant.
constexpr int kTimeoutMs = 30000;

}  // namespace

class RequestLog : public QWebEngineUrlRequestInterceptor {
 public:
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    const QUrl url = info.requestUrl();
    {
      std::lock_guard lock(m_mutex);
      m_urls.push_back(url);
    }
    if (!url.isLocalFile()) info.block(true);
  }
  // Returns a copy taken under the lock, so the caller can iterate it while the engine keeps
  // appending.
  std::vector<QUrl> urls() const {
    std::lock_guard lock(m_mutex);
    return m_urls;
  }
  void clear() {
    std::lock_guard lock(m_mutex);
    m_urls.clear();
  }

 private:
  mutable std::mutex m_mutex;
  std::vector<QUrl> m_urls;
};

// Only the message text is kept. Level, line and source are dropped, and messages holds the texts
// in arrival order.
class ConsolePage : public QWebEnginePage {
 public:
  using QWebEnginePage::QWebEnginePage;
  QStringList messages;

 protected:
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int,
                                const QString&) override {
    messages << message;
  }
};

// Made absolute so the URL does not depend on the current directory. The tests compare hrefs that
// the engine resolves against this same form.
QUrl fileUrl(const std::filesystem::path& file) {
  return QUrl::fromLocalFile(QString::fromStdString(std::filesystem::absolute(file).string()));
}

ArchiveBrowser::ArchiveBrowser(QSize size)
    : m_log(std::make_unique<RequestLog>()),
      m_profile(new QWebEngineProfile()),  // no storage name: off the record
      m_view(std::make_unique<QWebEngineView>()) {
  // Installed before the page exists, so the page's first request already passes through the log.
  m_profile->setUrlRequestInterceptor(m_log.get());
  // The page is a child of the view, so destroying the view deletes it. The profile has no parent
  // and is deleted by hand.
  m_page = new ConsolePage(m_profile, m_view.get());
  // A desktop browser lets a file:// page reach the web; so must the engine here, or a remote
  // load that a page attempts would be stopped before the request log could see it.
  m_page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
  m_view->setPage(m_page);
  m_view->resize(size);
  m_view->show();
}

ArchiveBrowser::~ArchiveBrowser() {
  m_view.reset();  // the page goes with the view, before the profile it uses
  delete m_profile;
}

// Connects before calling load so that a fast loadFinished cannot be missed. The lambda captures
// locals by reference, which is why the connection is cut before returning. If the timer fires
// first, ok stays false.
bool ArchiveBrowser::load(const std::filesystem::path& file) {
  QEventLoop loop;
  bool ok = false;
  auto connection =
      QObject::connect(m_page, &QWebEnginePage::loadFinished, &loop, [&](bool finished) {
        ok = finished;
        loop.quit();
      });
  QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
  m_page->load(fileUrl(file));
  loop.exec();
  QObject::disconnect(connection);
  return ok;
}

QVariant ArchiveBrowser::evaluate(const QString& script) {
  // Shared with the callback, which may still come after a timeout has ended the wait.
  struct Pending {
    QVariant result;
    bool done = false;
    QEventLoop* loop = nullptr;
  };
  auto pending = std::make_shared<Pending>();
  // The callback may run during this call or later. done is checked first so that an immediate
  // result skips the wait. A late callback writes only to the shared Pending, and loop is nulled
  // afterwards so the callback never quits a finished loop.
  m_page->runJavaScript(script, QWebEngineScript::MainWorld, [pending](const QVariant& value) {
    pending->result = value;
    pending->done = true;
    if (pending->loop) pending->loop->quit();
  });
  if (!pending->done) {
    QEventLoop loop;
    pending->loop = &loop;
    QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    pending->loop = nullptr;
  }
  return pending->result;
}

// Forces lazy images to start loading, then polls every 50 ms for at most 600 rounds. complete is
// also true for images that failed, so true means nothing is still pending, not that every image
// decoded.
bool ArchiveBrowser::loadAllImages() {
  evaluate("for (const img of document.images) img.loading = 'eager';");
  for (int waited = 0; waited < kTimeoutMs; waited += 50) {
    if (evaluate("Array.from(document.images).every(i => i.complete)").toBool()) return true;
    settle(50);
  }
  return false;
}

// No signal ends this early: it always runs the full time and processes events meanwhile.
void ArchiveBrowser::settle(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

void ArchiveBrowser::resize(QSize size) {
  m_view->resize(size);
  // Gives the engine time to lay out at the new size before anything measures or grabs.
  settle(200);
}

QImage ArchiveBrowser::grabWholePage(int maxHeight) {
  const QSize original = m_view->size();
  // For example, a scrollHeight of 8000 is capped to 6000, and 40 is raised to 100. A failed
  // evaluate reads as 0, which also gives 100.
  const int height = std::min(maxHeight, evaluate("document.documentElement.scrollHeight").toInt());
  resize({original.width(), std::max(height, 100)});
  // Images are loaded after growing the view, so lazy images that now fall inside the taller
  // viewport are fetched before the grab.
  loadAllImages();
  settle(500);
  const QImage image = m_view->grab().toImage();
  resize(original);
  return image;
}

std::vector<QUrl> ArchiveBrowser::requests() const {
  return m_log->urls();
}

QStringList ArchiveBrowser::consoleMessages() const {
  return m_page->messages;
}

// Only the logs are cleared; the loaded page stays as it is.
void ArchiveBrowser::clearLogs() {
  m_log->clear();
  m_page->messages.clear();
}

QUrl ArchiveBrowser::currentUrl() const {
  return m_page->url();
}

}  // namespace mirebay::test
