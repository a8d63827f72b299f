#include <QApplication>
#include <QLoggingCategory>
#include <QMessageBox>
#include <cstdio>
#include <exception>

#include "io/settings.h"
#include "main_window.h"

int main(int argc, char* argv[]) {
  // The browser engine's start-up report is for its own developers, not for users.
  QLoggingCategory::setFilterRules("qt.webenginecontext.info=false");
  QApplication app(argc, argv);
  mirebay::Settings settings;
  try {
    settings = mirebay::loadSettings();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "error: %s\n", error.what());
    QMessageBox::critical(nullptr, QString(), QString::fromStdString(error.what()));
    return 1;
  }
  mirebay::MainWindow window(settings);
  window.show();
  return app.exec();
}
