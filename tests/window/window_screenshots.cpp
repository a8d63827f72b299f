// Not a test: grabs what a person sees as PNG files, for looking at it: the settings dialog, the
// window during a run (with 中止) at its default size and larger, the result boxes, and the
// offer to go on from an unfinished export. Usage: window_screenshots OUT_DIR (under a display,
// e.g. xvfb-run).
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <filesystem>
#include <iostream>

#include "demo_site.h"
#include "engine_run.h"
#include "japanese_texts.h"
#include "main_window.h"
#include "model/export_error.h"
#include "open_dialog.h"
#include "settings_dialog.h"
#include "temp_dir.h"

using namespace mirebay;

namespace {

// Grabs the next dialog that shows as name.png, and the screen around the window behind it as
// name_screen.png, then lets answer close it.
void grabNextDialog(const QString& file, std::function<void(QWidget*)> answer) {
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, [=] {
    QWidget* dialog = test::openDialog();
    if (!dialog || !dialog->isVisible()) return;
    timer->stop();
    QTest::qWait(300);
    dialog->grab().save(file);
    if (QWidget* behind = dialog->parentWidget()) {
      const QRect area = behind->window()->frameGeometry().united(dialog->frameGeometry());
      QString screenFile = file;
      screenFile.replace(".png", "_screen.png");
      QGuiApplication::primaryScreen()->grabWindow(0).copy(area).save(screenFile);
    }
    answer(dialog);
    timer->deleteLater();
  });
  timer->start(50);
}

void accept(QWidget* dialog) {
  if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
    box->accept();
    return;
  }
  qobject_cast<QDialog*>(dialog)->reject();
}

// A window of its own cookie store, so that each starts signed out.
void ownProfile(MainWindow& window) {
  auto* profile = new QWebEngineProfile(&window);
  window.browser()->setPage(new QWebEnginePage(profile, window.browser()));
}

// 接続, then the sign-in form once the portal has loaded.
void signIn(MainWindow& window) {
  window.findChild<QPushButton*>("connect")->click();
  (void)QTest::qWaitFor([&] { return !window.browser()->url().isEmpty(); }, 30000);
  QTest::qWait(1000);
  window.browser()->page()->runJavaScript("document.getElementById('sign-in').click()");
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  installJapanese(app);
  if (argc != 2) {
    std::cerr << "usage: window_screenshots OUT_DIR\n";
    return 2;
  }
  const QString out = argv[1];
  demo::DemoSite site;
  test::TempDir output;
  // A folder as deep as a person's may be: the hint takes two lines at the default size.
  const std::filesystem::path folder =
      output.path() / "Documents" / "Mirebay Exporter" / "diary and albums, backed up monthly";
  std::filesystem::create_directories(folder);
  const Settings settings{site.baseUrl(), site.portalUrl(), folder, {}};

  // The settings dialog with a page of the site pasted, and a portal on another site.
  {
    SettingsDialog dialog(settings, QString::fromStdString(folder.string()));
    dialog.findChild<QLineEdit*>("baseUrl")->setText(
        "https://sns.example.org/sns/index.php?a=page_h_home");
    dialog.findChild<QLineEdit*>("portalUrl")->setText("https://portal.example.com/");
    dialog.show();
    QTest::qWait(500);
    dialog.grab().save(out + "/settings_dialog.png");
    // Qt's own folder chooser, in Japanese.
    dialog.findChild<QPushButton*>("chooseFolder")->click();
    QTest::qWait(1000);
    if (auto* chooser = dialog.findChild<QFileDialog*>("folderChooser")) {
      chooser->grab().save(out + "/folder_chooser.png");
      chooser->reject();
    }
  }

  // An output folder that cannot be used, told as the window opens.
  {
    const std::filesystem::path file = output.path() / "not a folder";
    test::writeFileBytes(file, "x");
    MainWindow window({site.baseUrl(), site.portalUrl(), file, {}}, test::idleRun());
    grabNextDialog(out + "/box_output_folder.png", accept);
    window.show();
    (void)QTest::qWaitFor([&] { return QFile::exists(out + "/box_output_folder.png"); }, 30000);
    QTest::qWait(300);
    window.close();
  }

  // A run, stopped with 中止 half-way; the box offers to go on.
  MainWindow window(settings,
                    test::engineRun(site.baseUrl(), folder, std::chrono::milliseconds(150)));
  ownProfile(window);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  QTest::qWait(1500);
  window.grab().save(out + "/window_portal.png");
  auto* bar = window.findChild<QProgressBar*>("progress");
  auto* runButton = window.findChild<QPushButton*>("runButton");
  auto* connect = window.findChild<QPushButton*>("connect");
  signIn(window);
  bool ran = QTest::qWaitFor([&] { return bar->value() > 150 && bar->isTextVisible(); }, 120000);
  window.grab().save(out + "/window_running.png");
  window.resize(1240, 734);
  QTest::qWait(500);
  window.grab().save(out + "/window_running_large.png");
  window.resize(940, 534);
  grabNextDialog(out + "/box_stopped.png", accept);
  runButton->click();
  ran = ran && QTest::qWaitFor([&] { return connect->isEnabled(); }, 60000);
  QTest::qWait(300);
  window.grab().save(out + "/window_after_stop.png");
  window.close();

  // The program opened again: the unfinished export is named and offered after sign-in.
  MainWindow again(settings, test::engineRun(site.baseUrl(), folder, std::chrono::milliseconds(1)));
  ownProfile(again);
  again.show();
  QTest::qWait(1500);
  again.grab().save(out + "/window_unfinished.png");
  grabNextDialog(out + "/box_resume_offer.png", [=](QWidget* dialog) {
    grabNextDialog(out + "/box_complete.png", accept);
    qobject_cast<QMessageBox*>(dialog)->defaultButton()->click();
  });
  signIn(again);
  const bool resumed =
      QTest::qWaitFor([&] { return QFile::exists(out + "/box_complete.png"); }, 120000);
  QTest::qWait(500);
  again.grab().save(out + "/window_after_export.png");

  // A failure after part of the export was written.
  MainWindow failing(
      settings,
      [&](const RunSettings&, const std::vector<std::string>&, RunObserver*) -> ExportSummary {
        ExportSummary kept;
        kept.document = folder / "tavsns_20240101_120000.txt";
        test::writeFileBytes(kept.document, "{}");
        kept.entries = 120;
        kept.comments = 340;
        throw RunFailed(SignedOut(site.baseUrl() + "?m=pc&a=page_h_diary_edit&id=121"), kept);
      });
  ownProfile(failing);
  failing.show();
  grabNextDialog(out + "/box_failed.png", accept);
  QTest::qWait(1500);
  signIn(failing);
  const bool failed =
      QTest::qWaitFor([&] { return QFile::exists(out + "/box_failed.png"); }, 30000);
  if (!ran || !resumed || !failed) return 1;
  std::cout << "screenshots in " << out.toStdString() << "\n";
  return 0;
}
