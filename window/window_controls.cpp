/*
 * Creates the main window's controls as children of window and lays them out. One inner content
 * widget holds them all, so they can be disabled together, and sits inside an outer layout with no
 * margins. The browser takes the stretch between the top row and the hint and progress rows. Tab
 * order runs from the address box through 接続 and 設定… to the browser.
 */
#include "window_controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace mirebay {

WindowControls buildControls(QWidget& window) {
  WindowControls ui;
  ui.content = new QWidget(&window);
  ui.url = new QLineEdit(&window);
  ui.url->setObjectName("url");
  ui.connect = new QPushButton("接続", &window);
  ui.connect->setObjectName("connect");
  ui.settings = new QPushButton("設定…", &window);
  ui.settings->setObjectName("settings");
  ui.browser = new QWebEngineView(&window);
  ui.browser->setObjectName("browser");
  ui.hint = new QLabel(&window);
  ui.hint->setObjectName("hint");
  ui.hint->setTextFormat(Qt::PlainText);
  ui.hint->setStyleSheet("color: #444;");
  // A long hint (a deep output folder) takes a second line rather than widening the window.
  ui.hint->setWordWrap(true);
  // With word wrap on, a minimum width of 1 lets the layout narrow the label instead of the text
  // setting the window's width.
  ui.hint->setMinimumWidth(1);
  // The href "settings" is what the label's linkActivated signal passes on a click. The link
  // starts hidden.
  ui.hintSettings = new QLabel("<a href=\"settings\">設定を開く</a>", &window);
  ui.hintSettings->setObjectName("hintSettings");
  ui.hintSettings->hide();
  ui.progress = new QProgressBar(&window);
  ui.progress->setObjectName("progress");
  // The bar counts in percent, from 0 to 100.
  ui.progress->setRange(0, 100);
  ui.progress->setValue(0);
  ui.progress->setTextVisible(false);
  ui.progress->setFixedHeight(17);
  // Over the bar, not beside its chunk, where a long status would be cut off as the bar fills.
  ui.progress->setAlignment(Qt::AlignCenter);
  ui.runButton = new QPushButton(&window);
  ui.runButton->setObjectName("runButton");
  // Starts hidden and with no text.
  ui.runButton->hide();

  auto* top = new QHBoxLayout;
  top->addWidget(ui.url, 1);
  top->addWidget(ui.connect);
  top->addWidget(ui.settings);
  auto* hint = new QHBoxLayout;
  hint->addWidget(ui.hint, 1);
  hint->addWidget(ui.hintSettings);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(ui.progress, 1);
  bottom->addWidget(ui.runButton);
  auto* layout = new QVBoxLayout(ui.content);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(5);
  layout->addLayout(top);
  layout->addWidget(ui.browser, 1);
  layout->addLayout(hint);
  layout->addLayout(bottom);
  // The outer layout has no margins, so content fills the window; content's own layout supplies
  // the 8-pixel border.
  auto* outer = new QVBoxLayout(&window);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(ui.content);
  QWidget::setTabOrder(ui.url, ui.connect);
  QWidget::setTabOrder(ui.connect, ui.settings);
  QWidget::setTabOrder(ui.settings, ui.browser);
  return ui;
}

}  // namespace mirebay
