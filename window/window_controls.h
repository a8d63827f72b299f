#pragma once

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QWebEngineView;
class QWidget;

namespace mirebay {

// The main window's controls, laid out: the address box with 接続 and 設定… at the top, the
// browser taking the room left, the hint line with its settings link, and the bar with the run
// button at the bottom. Found by their object names: url, connect, settings, browser, hint,
// hintSettings, progress, runButton.
struct WindowControls {
  QWidget* content = nullptr;  // every control: disabled while a dialog is open
  QLineEdit* url = nullptr;
  QPushButton* connect = nullptr;
  QPushButton* settings = nullptr;
  QWebEngineView* browser = nullptr;
  QLabel* hint = nullptr;
  QLabel* hintSettings = nullptr;
  QProgressBar* progress = nullptr;
  QPushButton* runButton = nullptr;
};

// Makes the controls as children of window and lays them out in it.
WindowControls buildControls(QWidget& window);

}  // namespace mirebay
