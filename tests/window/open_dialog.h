#pragma once

#include <QDialog>

namespace mirebay::test {

// The dialog on screen, if any. The window's dialogs block nothing (see MainWindow), so
// QApplication::activeModalWidget() does not find them.
QDialog* openDialog();

}  // namespace mirebay::test
