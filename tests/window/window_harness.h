#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine_run.h"
#include "fake_sns.h"
#include "main_window.h"
#include "model/export_error.h"
#include "open_dialog.h"

namespace mirebay::test {

// The window's parts, found by their object names.
QLineEdit* urlEdit(const MainWindow& form);
QPushButton* connectButton(const MainWindow& form);
QPushButton* settingsButton(const MainWindow& form);
QLabel* hintLabel(const MainWindow& form);
QLabel* hintSettings(const MainWindow& form);
QProgressBar* progressBar(const MainWindow& form);
QPushButton* runButton(const MainWindow& form);

// What the window shows at one moment.
struct WindowState {
  bool urlBoxEnabled = false;
  bool connectEnabled = false;
  bool browserEnabled = false;
  int barMinimum = 0;
  int barMaximum = 0;
  int barValue = 0;
  QString urlBoxText;
  QString hint;
  QString barText;  // what the bar says; empty when it says nothing

  static WindowState of(const MainWindow& form);
  bool marquee() const { return barMinimum == 0 && barMaximum == 0; }
};

// A run that does what the test tells it, step by step, on the run's thread.
class ScriptedRun {
 public:
  struct ProgressStep {
    int position;
    int maximum;
  };
  struct CompleteStep {};
  struct FailStep {
    std::string message;
    std::filesystem::path document{};  // what the failed run had written, if anything
    FailureKind kind = FailureKind::Other;
    std::optional<std::chrono::seconds> askedWait{};
  };
  using Step = std::variant<ProgressStep, CompleteStep, FailStep>;

  ExportSummary run(const RunSettings& settings, const std::vector<std::string>& cookies,
                    RunObserver* observer);
  void push(Step step);

  int starts() const;
  std::vector<std::string> lastCookies() const;
  std::filesystem::path lastResumeFrom() const;
  // How many runs are still going: more than one only if the window started a second.
  int running() const;

 private:
  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<Step> m_steps;
  int m_starts = 0;
  int m_running = 0;
  std::vector<std::string> m_lastCookies;
  std::filesystem::path m_lastResumeFrom;
};

// A message box the window showed, and how the window looked behind it.
struct BoxSeen {
  QString text;
  QMessageBox::Icon icon;
  WindowState behind;
  QString title;
  QString informative;
  QString detail;
  QString defaultButton;
  QStringList buttons;
  // The width the informative text has, and its font: whether a line fits on one line.
  int informativeWidth = 0;
  QFont informativeFont;
  // Everything the box says, for looking for a phrase wherever it is.
  QString all() const { return text + "\n" + informative + "\n" + detail; }
};

// One window and one fake site for the whole suite: WebEngine starts slowly.
class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  static MainWindow& window() { return *m_form; }
  static FakeSns& site() { return *m_site; }
  static QUrl siteUrl(const std::string& target);
  // The run the window starts next; the scripted one unless a test says otherwise.
  static void useRun(RunFunction run);
  ScriptedRun& script() { return *m_script; }

  // Loads url into the browser and returns once the window has handled its completion.
  void loadAndSettle(const QUrl& url);
  // Waits until every event the browser raised so far has been handled.
  void settle();
  bool waitFor(const std::function<bool()>& condition);
  // Waits for the run to have given back the controls.
  void waitUntilReady();
  // Connect to about:blank: a deliberate action, so that the next signed-in page starts a run.
  void rearm();

  std::vector<BoxSeen> m_boxes;
  // The button the next boxes are answered with; OK when empty.
  QString m_answer;

 private:
  static inline MainWindow* m_form = nullptr;
  static inline FakeSns* m_site = nullptr;
  static inline RunFunction m_run;
  std::shared_ptr<ScriptedRun> m_script;
  std::unique_ptr<QTimer> m_boxCloser;
};

}  // namespace mirebay::test
