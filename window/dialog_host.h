#pragma once

class QDialog;
class QWidget;

namespace mirebay {

struct WindowControls;

// Shows the dialogs of the main window. A modal dialog would make Qt drop the window manager's
// close of the window, and a close must always end the program; so a dialog blocks nothing and
// the window's controls are disabled while it is open.
class DialogHost final {
 public:
  // controls: the window's, built by the time a dialog is shown.
  DialogHost(QWidget& window, const WindowControls& controls);

  // Shows dialog and returns its result once it is closed; Rejected at once when the window is
  // closing.
  int showAndWait(QDialog& dialog);
  // The window closes: its open dialogs are rejected and no other is shown. Their callers see
  // isClosing() once the dialogs have returned, and do nothing more.
  void close();
  bool isClosing() const { return m_closing; }
  // Shows again the open dialogs, so that they name the window's new native window.
  void reshow();

 private:
  // Shows the window, if it is not shown yet, and waits until its native window is final: a
  // dialog is kept above the native window it names when it is shown.
  void settle();

  QWidget& m_window;
  const WindowControls& m_controls;
  bool m_closing = false;
};

}  // namespace mirebay
