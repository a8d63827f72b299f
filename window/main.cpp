/*
 * Starts the program: answers --help and --version before any display, sets the application's
 * identity, then creates the application and rejects any argument Qt did not take. It then
 * installs the Japanese texts, loads the settings and shows MainWindow until the event loop ends.
 * A bad argument exits with status 2, and settings that cannot be loaded exit with status 1 after
 * the error goes to stderr and to a box.
 */
#include <QApplication>
#include <QLoggingCategory>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "io/settings.h"
#include "japanese_texts.h"
#include "main_window.h"
#include "message_boxes.h"
#include "stored_settings_file.h"
#include "text/message_text.h"
#include "version.h"

namespace {

const char* const kUsage =
    "Usage: mirebay-exporter [--help | --version]\n"
    "\n"
    "Opens the Mirebay Exporter window. Set your SNS in its settings dialog, then sign in in its\n"
    "browser; the export of your diary and albums starts on the first signed-in page of the SNS\n"
    "and is saved as a JSON document, an image folder and an offline archive.\n"
    "\n"
    "The settings dialog stores its values in ~/.config/mirebay-exporter/. The environment\n"
    "overrides them: MIREBAY_SNS_BASE_URL, MIREBAY_PORTAL_URL, MIREBAY_OUTPUT_DIR (empty means\n"
    "unset), MIREBAY_AUTO_RESUME, MIREBAY_USER_AGENT. See mirebay-exporter(1).\n";

}  // namespace

int main(int argc, char* argv[]) {
  mirebay::applyPatternJitSwitch();
  // Answered before any display is needed.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("mirebay-exporter %s\n", MIREBAY_VERSION);
      return 0;
    }
  }
  // The browser engine's start-up report is for its own developers, not for users.
  QLoggingCategory::setFilterRules("qt.webenginecontext.info=false");
  // The desktop entry's name: desktops match the window to the entry (and its icon) by it.
  QApplication::setApplicationName("mirebay-exporter");
  QApplication::setApplicationVersion(MIREBAY_VERSION);
  QApplication::setDesktopFileName("mirebay-exporter");
  QApplication app(argc, argv);
  // Qt has taken its own options; anything left is a mistake.
  if (app.arguments().size() > 1) {
    // Index 0 is the program itself, so only the first leftover argument is named.
    const std::string line =
        "mirebay-exporter: unexpected argument \"" + app.arguments().at(1).toStdString() + "\"";
    std::fprintf(stderr, "%s\nTry 'mirebay-exporter --help' for more information.\n",
                 mirebay::forTerminal(line).c_str());
    return 2;
  }
  mirebay::installJapanese(app);
  // Declared outside the try so that the window can be built from it afterwards.
  mirebay::Settings settings;
  try {
    settings = mirebay::loadProgramSettings();
  } catch (const std::exception& error) {
    std::fprintf(
        stderr, "%s\n",
        mirebay::forTerminal(std::string("mirebay-exporter: error: ") + error.what()).c_str());
    // No parent, since no window exists yet; exec blocks until the box is closed.
    mirebay::HandlerErrorBox box(
        "設定を読み込めませんでした。環境変数か設定ファイルの値を確かめてください。", error,
        nullptr);
    box.exec();
    return 1;
  }
  mirebay::MainWindow window(settings);
  window.show();
  // The exit status is whatever the event loop returns once the window has closed.
  return app.exec();
}
