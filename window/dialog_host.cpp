#include "dialog_host.h"

#include <QDialog>
#include <QEventLoop>
#include <QTimer>
#include <QWebEngineView>
#include <QWindow>

#include "window_controls.h"

namespace mirebay {

DialogHost::DialogHost(QWidget& window, const WindowControls& controls)
    : m_window(window), m_controls(controls) {}

int DialogHost::showAndWait(QDialog& dialog) {
  if (m_closing) return QDialog::Rejected;
  settle();
  if (m_closing) return QDialog::Rejected;
  const bool wasEnabled = m_controls.content->isEnabled();
  m_controls.content->setEnabled(false);
  QEventLoop loop;
  QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
  dialog.setWindowModality(Qt::NonModal);
  dialog.show();
  dialog.raise();
  dialog.activateWindow();
  loop.exec(QEventLoop::DialogExec);
  m_controls.content->setEnabled(wasEnabled);
  return dialog.result();
}

void DialogHost::close() {
  m_closing = true;
  for (QDialog* dialog : m_window.findChildren<QDialog*>())
    if (dialog->isVisible()) dialog->reject();
}

void DialogHost::reshow() {
  for (QDialog* dialog : m_window.findChildren<QDialog*>(Qt::FindDirectChildrenOnly)) {
    if (!dialog->isVisible()) continue;
    dialog->hide();
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
  }
}

void DialogHost::settle() {
  if (!m_window.isVisible()) m_window.show();
  // The browser's first surface makes Qt replace the window's native window once; until its
  // render widget is there, a dialog would name a window about to go.
  const auto settled = [this] {
    QWindow* native = m_window.windowHandle();
    return m_closing || (native && native->isExposed() && m_controls.browser->focusProxy());
  };
  if (settled()) return;
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (settled()) loop.quit();
  });
  poll.start(20);
  // A browser that never makes its widget does not hold the dialog back for long; a late
  // replacement shows the dialog again (reshow).
  QTimer::singleShot(5000, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace mirebay
