#pragma once

#include <QString>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dialog_host.h"
#include "frontend/export_session.h"
#include "hint_text.h"
#include "io/settings.h"
#include "run_controller.h"
#include "run_report.h"
#include "window_controls.h"

class QCloseEvent;
class QEvent;
class QShowEvent;
class QWebEngineNewWindowRequest;
class QWebEngineView;

namespace mirebay {

class SessionCookieJar;

// The main window: the address of the portal, the browser to sign in with, a hint line, and
// the bar with the button that stops a run or starts the next one (WindowControls). The first
// signed-in page of the SNS starts an export; after it has ended, only a deliberate action starts
// another.
class MainWindow final : public QWidget {
  Q_OBJECT

 public:
  explicit MainWindow(Settings settings, RunFunction run = runExport, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The folder the next run writes to, as shown.
  const std::filesystem::path& outputFolder() const { return m_outputFolder; }
  const Settings& settings() const { return m_settings; }
  QWebEngineView* browser() const { return m_ui.browser; }
  // Replaces the waits before automatic resumes (tests make them short).
  void setRetryWaits(RetryWaits waits) { m_session.setRetryWaits(std::move(waits)); }

 public slots:
  // Opens the settings dialog; what it stores is used from the next page on.
  void editSettings();

 protected:
  // A run still going is stopped and its document closed well-formed; no question is asked.
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

 private slots:
  void openAddress();
  // The browser's page in the address box: links followed, redirects.
  void showAddress(const QUrl& url);
  void openNewWindow(QWebEngineNewWindowRequest& request);
  void handleLoadFinished(bool ok);
  void runButtonClicked();
  void showRunProgress(int position, int maximum);
  void showRunStatus(const RunStatus& status);
  // Asks the export session what follows the run's end, and does it.
  void runEnded(const RunEnd& end);
  void updateRetryCountdown();

 private:
  // What the window does when it first shows: settings, the output folder, unfinished runs.
  void greet();
  // Uses settings from now on: the output folder, the portal, unfinished runs.
  void applySettings(Settings settings);
  bool closing() const { return m_dialogs.isClosing(); }
  bool hasSite() const { return !m_settings.snsBaseUrl.empty(); }
  // Starts a run when a run may start, the page shown is a page of the SNS and its three
  // session cookies are known; otherwise says on screen what is missing.
  void considerStarting();
  void startRun(std::vector<std::string> cookies);
  // Whether to go on from the unfinished export found in the folder; may start nothing.
  bool askAboutUnfinished();
  void reportCompleted(const FinishedExport& outcome);
  void resumeAfterFailure(const std::filesystem::path& document, FailureKind kind);
  void startRetryCountdown(const NextStep& next, const RunFailure& failure);
  void showFailureBox(const RunFailure& failure, const std::filesystem::path& resumable);
  void backToReady();
  // After an export has ended: only the run button starts another.
  void offerAnotherExport();
  void setBusy(bool busy);
  // Shows hint as the window's state has it now, with the settings link or without.
  void setHint(Hint hint, bool offerSettings = false);
  // A text of its own in the hint line: a box's sentence, the countdown.
  void setHintText(const QString& text, bool offerSettings = false);
  // sentence says in Japanese what could not be done; the error's line goes under 詳細.
  void showHandlerError(const QString& sentence, const std::exception& error);
  void findUnfinished();

  Settings m_settings;
  std::filesystem::path m_outputFolder;
  QString m_outputProblem;  // why the output folder cannot be used; empty when it can
  // The chain of runs of this export; the session cookies of its last run.
  ExportSession m_session;
  std::vector<std::string> m_lastCookies;
  // An unfinished export found in the output folder, offered once after sign-in.
  std::filesystem::path m_unfinished;
  // Whether a signed-in page of the SNS starts a run: until a run has ended, and again after
  // Connect or the run button.
  bool m_armed = true;
  bool m_asking = false;
  bool m_stopAsked = false;
  bool m_greeted = false;
  // The countdown to an automatic resume: the failure it follows, shown when the person stops
  // the wait, and when the wait ends.
  struct Countdown {
    NextStep step;
    RunFailure failure;
    std::chrono::steady_clock::time_point resumeAt;
  };
  std::optional<Countdown> m_countdown;
  QTimer m_retryTimer;
  // The page that finished loading last; empty while another loads.
  QUrl m_loadedUrl;

  WindowControls m_ui;
  DialogHost m_dialogs;
  SessionCookieJar* m_cookies;
  RunController m_controller;
};

}  // namespace mirebay
