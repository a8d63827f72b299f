// Not a test: grabs the window during a run and its result boxes as PNG files, for looking at
// what a person sees. Usage: window_screenshots OUT_DIR (under a display, e.g. xvfb-run).
#include <QApplication>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <filesystem>
#include <iostream>

#include "demo_site.h"
#include "engine_run.h"
#include "main_window.h"
#include "model/export_error.h"
#include "temp_dir.h"

using namespace mirebay;

namespace {

// Grabs each message box that shows as name_N.png, then answers it.
void grabBoxes(const QString& folder, const QString& name) {
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, [=] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    QTest::qWait(300);
    box->grab().save(folder + "/" + name + ".png");
    box->accept();
    timer->deleteLater();
  });
  timer->start(50);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::cerr << "usage: window_screenshots OUT_DIR\n";
    return 2;
  }
  const QString out = argv[1];
  demo::DemoSite site;
  test::TempDir output;
  bool midRunGrabbed = false;
  MainWindow window({site.baseUrl(), site.portalUrl(), output.path(), {}},
                    test::engineRun(site.baseUrl(), output.path(), std::chrono::milliseconds(150)));
  auto* profile = new QWebEngineProfile(&window);
  window.browser->setPage(new QWebEnginePage(profile, window.browser));
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  window.browser->load(QUrl(QString::fromStdString(site.portalUrl())));
  QTest::qWait(1500);
  window.grab().save(out + "/window_portal.png");
  grabBoxes(out, "box_complete");
  window.browser->page()->runJavaScript("document.getElementById('sign-in').click()");
  const bool ran = QTest::qWaitFor(
      [&] {
        if (!midRunGrabbed && window.progressBar->value() > 150) {
          window.grab().save(out + "/window_running.png");
          midRunGrabbed = true;
        }
        return midRunGrabbed && window.connectButton->isEnabled();
      },
      120000);

  // A failure after part of the export was written.
  MainWindow failing(
      {site.baseUrl(), site.portalUrl(), output.path(), {}},
      [&](const RunRequest& request, const ProgressCallback&, const CompleteCallback&) {
        request.summary->document = output.path() / "tavsns_20240101_120000.txt";
        request.summary->imageFolder = output.path() / "20240101_120000";
        request.summary->entries = 120;
        request.summary->comments = 340;
        throw SignedOut(site.baseUrl() + "?m=pc&a=page_h_diary_edit&id=121");
      });
  auto* failingProfile = new QWebEngineProfile(&failing);
  failing.browser->setPage(new QWebEnginePage(failingProfile, failing.browser));
  failing.show();
  grabBoxes(out, "box_failed");
  failing.browser->load(QUrl(QString::fromStdString(site.portalUrl())));
  QTest::qWait(800);
  failing.browser->page()->runJavaScript("document.getElementById('sign-in').click()");
  const bool failed =
      QTest::qWaitFor([&] { return QFile::exists(out + "/box_failed.png"); }, 30000);
  if (!ran || !failed) return 1;
  std::cout << "screenshots in " << out.toStdString() << "\n";
  return 0;
}
