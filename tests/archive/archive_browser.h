#pragma once

#include <QImage>
#include <QSize>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <filesystem>
#include <memory>
#include <ostream>
#include <vector>

class QWebEngineProfile;
class QWebEngineView;

namespace mirebay::test {

class RequestLog;
class ConsolePage;

// A real Qt WebEngine view for archive pages: a private profile whose every request is recorded
// (and, unless it is a local file, refused before it leaves the machine), the page's console
// messages, and synchronous loading and script evaluation. Needs a QApplication and a display.
class ArchiveBrowser {
 public:
  explicit ArchiveBrowser(QSize size = {1200, 900});
  ~ArchiveBrowser();

  // True when the page finished loading without error.
  bool load(const std::filesystem::path& file);
  // Runs a script in the page's main world and returns its value (invalid after a timeout).
  QVariant evaluate(const QString& script);
  // Makes every lazy image load now and waits until each has loaded or failed.
  bool loadAllImages();
  // Lets the page's event loop run, for anything the page might still do on its own.
  void settle(int milliseconds);

  void resize(QSize size);
  // The whole page, the view grown to its height (capped so the grab stays sane).
  QImage grabWholePage(int maxHeight = 6000);

  std::vector<QUrl> requests() const;
  QStringList consoleMessages() const;
  void clearLogs();
  QUrl currentUrl() const;
  QWebEngineView& view() { return *m_view; }

 private:
  std::unique_ptr<RequestLog> m_log;
  QWebEngineProfile* m_profile;
  ConsolePage* m_page;
  std::unique_ptr<QWebEngineView> m_view;
};

QUrl fileUrl(const std::filesystem::path& file);

}  // namespace mirebay::test

// Readable failure messages for Qt values (found by argument-dependent lookup).
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QUrl& url, std::ostream* os) {
  *os << url.toString().toStdString();
}
