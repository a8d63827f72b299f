#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  int result = RUN_ALL_TESTS();
  // The shared window and its browser are not torn down: the program ends as the real one does.
  std::fflush(nullptr);
  std::_Exit(result);
}
