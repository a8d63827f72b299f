#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>
#include <filesystem>
#include <string>

#include "io/settings.h"
#include "run_controller.h"

class QCloseEvent;
class QLabel;
class QLineEdit;
class QMessageBox;
class QProgressBar;
class QPushButton;
class QWebEngineNewWindowRequest;
class QWebEngineView;

namespace mirebay {

class SessionCookieJar;

// The main window. Whether a run is going shows in the controls: browser, URL box and Connect
// are disabled from the start of a run until its end has been reported.
class MainWindow final : public QWidget {
  Q_OBJECT

 public:
  explicit MainWindow(Settings settings, RunFunction run = defaultRunFunction(),
                      QWidget* parent = nullptr);
  ~MainWindow() override;

  QLineEdit* urlEdit;
  QPushButton* connectButton;
  QWebEngineView* browser;
  QLabel* hintLabel;
  QProgressBar* progressBar;

  // The folder the next run writes to, as shown.
  const std::filesystem::path& outputFolder() const { return m_outputFolder; }

 public slots:
  void connectClicked();
  void openNewWindow(QWebEngineNewWindowRequest& request);
  void loadFinished(bool ok);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // A run still going is stopped and its document closed well-formed; no question is asked.
  void closeEvent(QCloseEvent* event) override;

 private:
  void placeControls();
  // Starts a run when the page shown is a page of the SNS and its three session cookies are
  // known; otherwise says on screen what is missing.
  void considerStarting();
  void startRun(std::vector<std::string> cookies);
  // The window's side of the run's reports, on the window's thread.
  void runProgress(int position, int maximum);
  void runStatus(const RunStatus& status);
  void runComplete(const RunOutcome& outcome);
  void runFailed(const RunFailure& failure);
  void runEnded();
  void backToReady();
  void setHint(const QString& text);
  QString readyHint() const;
  void showHandlerError(const std::exception& error);
  // Buttons that open the output folder and, when written, the archive.
  void addOpenButtons(QMessageBox& box, const RunOutcome& outcome);

  const Settings m_settings;
  std::filesystem::path m_outputFolder;
  // The session cookies of the last run, and the document the next run goes on from.
  std::vector<std::string> m_lastCookies;
  std::filesystem::path m_resumeFrom;
  bool m_resumeWhenEnded = false;
  // The page that finished loading last; empty while another loads.
  QUrl m_loadedUrl;
  SessionCookieJar* m_cookies;
  RunController m_controller;
};

}  // namespace mirebay
