#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "japanese_texts.h"
#include "temp_dir.h"

int main(int argc, char* argv[]) {
  // The settings dialog's tests write the settings file: into a folder of their own.
  mirebay::test::TempDir config;
  setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
  // The browser's sandbox cannot start as root: switched off for the tests alone.
  setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  setenv("QT_QPA_PLATFORM", "xcb", 0);
  QApplication app(argc, argv);
  mirebay::installJapanese(app);
  ::testing::InitGoogleTest(&argc, argv);
  int result = RUN_ALL_TESTS();
  // The shared window and its browser are not torn down: the program ends as the real one does.
  std::fflush(nullptr);
  std::_Exit(result);
}
