#pragma once

#include <QWidget>
#include <string>

#include "io/settings.h"
#include "run_controller.h"

class QLineEdit;
class QProgressBar;
class QPushButton;
class QWebEngineNewWindowRequest;
class QWebEngineView;

namespace mirebay {

// The main window. Whether a run is going shows only in the controls: browser is disabled from
// the start of a run until its end has been reported.
class MainWindow final : public QWidget {
  Q_OBJECT

 public:
  explicit MainWindow(Settings settings, RunFunction run = defaultRunFunction(),
                      QWidget* parent = nullptr);
  ~MainWindow() override;

  QLineEdit* urlEdit;
  QPushButton* connectButton;
  QWebEngineView* browser;
  QProgressBar* progressBar;

 public slots:
  void connectClicked();
  void openNewWindow(QWebEngineNewWindowRequest& request);
  void loadFinished();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeControls();
  void documentCookiesRead(const std::string& url, const QVariant& cookieString);
  void startRun(std::vector<std::string> cookies);
  // The window's side of the run's reports, on the window's thread.
  void runProgress(int position, int maximum);
  void runComplete();
  void runFailed(const QString& message);
  void backToReady();
  void showHandlerError(const std::exception& error);

  const Settings m_settings;
  RunController m_controller;
};

}  // namespace mirebay
