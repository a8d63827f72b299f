/*
 * Returns a visible top-level dialog found among QApplication's top-level widgets, or null when
 * none shows.
 */
#include "open_dialog.h"

#include <QApplication>

namespace mirebay::test {

QDialog* openDialog() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(window);
    if (dialog && dialog->isVisible()) return dialog;
  }
  return nullptr;
}

}  // namespace mirebay::test
