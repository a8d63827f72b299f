#include <QApplication>
#include <QLoggingCategory>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "Settings.h"
#include "UMainForm.h"

int main(int argc, char* argv[]) {
  // The browser engine's start-up report is for its own developers, not for users.
  QLoggingCategory::setFilterRules("qt.webenginecontext.info=false");
  QApplication app(argc, argv);
  mirebay::TSettings settings;
  try {
    settings = mirebay::LoadSettings();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "error: %s\n", error.what());
    QMessageBox::critical(nullptr, QString(), QString::fromStdString(error.what()));
    return 1;
  }
  mirebay::TForm1 form1(settings);
  form1.show();
  int result = app.exec();
  // A run still going ends here with the program: its thread is neither joined nor waited for.
  std::fflush(nullptr);
  std::_Exit(result);
}
