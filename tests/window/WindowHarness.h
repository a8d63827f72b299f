#pragma once

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "FakeSns.h"
#include "UMainForm.h"

namespace mirebay::test {

// What the window shows at one moment.
struct TFormState {
  bool URLBoxEnabled = false;
  bool ConnectEnabled = false;
  bool BrowserEnabled = false;
  int BarMinimum = 0;
  int BarMaximum = 0;
  int BarValue = 0;
  QString URLBoxText;

  static TFormState Of(const TForm1& AForm);
  bool Marquee() const { return BarMinimum == 0 && BarMaximum == 0; }
};

// A run that does what the test tells it, step by step, on the run's thread.
class TScriptedRun {
 public:
  struct TProgressStep {
    int Position;
    int Maximum;
  };
  struct TCompleteStep {};
  struct TFailStep {
    std::string Message;
  };
  using TStep = std::variant<TProgressStep, TCompleteStep, TFailStep>;

  void Run(const TStringList& ACookies, const TProgressProc& AProgress,
           const TCompleteProc& AComplete);
  void Push(TStep AStep);

  int Starts() const;
  TStringList LastCookies() const;
  // How many runs are still going: more than one only if the window started a second.
  int Running() const;

 private:
  mutable std::mutex FMutex;
  std::condition_variable FChanged;
  std::deque<TStep> FSteps;
  int FStarts = 0;
  int FRunning = 0;
  TStringList FLastCookies;
};

// A message box the window showed, and how the window looked behind it.
struct TBoxSeen {
  QString Text;
  QMessageBox::Icon Icon;
  TFormState Behind;
};

// One window and one fake site for the whole suite: WebEngine starts slowly.
class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  static TForm1& Form() { return *FForm; }
  static TFakeSns& Site() { return *FSite; }
  static QUrl SiteURL(const std::string& ATarget);
  // The run the window starts next; the scripted one unless a test says otherwise.
  static void UseRun(TRunProc ARun);
  TScriptedRun& Script() { return *FScript; }

  // Loads AURL into the browser and returns once the window has handled its completion.
  void LoadAndSettle(const QUrl& AURL);
  // Waits until every event the browser raised so far has been handled.
  void Settle();
  bool WaitFor(const std::function<bool()>& ACondition);
  // Waits for the run to have given back the controls.
  void WaitUntilReady();

  std::vector<TBoxSeen> FBoxes;

 private:
  static inline TForm1* FForm = nullptr;
  static inline TFakeSns* FSite = nullptr;
  static inline TRunProc FRun;
  std::shared_ptr<TScriptedRun> FScript;
  std::unique_ptr<QTimer> FBoxCloser;
};

}  // namespace mirebay::test
