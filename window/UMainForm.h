#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "Settings.h"
#include "UCommon.h"

class QLineEdit;
class QProgressBar;
class QPushButton;
class QWebEngineNewWindowRequest;
class QWebEngineView;

namespace mirebay {

struct TRunContext;

// The export itself, called on the run's own thread; RunExport with the program's settings
// unless a test puts another in its place.
using TRunProc = std::function<void(const TStringList& ACookies, const TProgressProc& AProgress,
                                    const TCompleteProc& AComplete)>;

TRunProc DefaultRunProc();

// The main window. Whether a run is going shows only in the controls: wb is disabled from the
// start of a run until its end has been reported.
class TForm1 final : public QWidget {
  Q_OBJECT

 public:
  explicit TForm1(TSettings ASettings, TRunProc ARun = DefaultRunProc(),
                  QWidget* AParent = nullptr);

  QLineEdit* edURL;
  QPushButton* btnConnect;
  QWebEngineView* wb;
  QProgressBar* ProgressBar1;

  void FormCreate();
  void btnConnectClick();
  void wbNewWindow3(QWebEngineNewWindowRequest& ARequest);
  void wbDocumentComplete();

 protected:
  void resizeEvent(QResizeEvent* AEvent) override;

 private:
  // The run's thread: RunExport, then the report of a failure.
  static void RunThread(const std::shared_ptr<TRunContext>& AContext, const TRunProc& ARun);
  void PlaceControls();
  void DocumentCookiesRead(const std::string& AURL, const QVariant& ACookieString);
  void StartRun(TStringList ACookies);
  // The window's side of the run's callbacks, on the window's thread.
  void RunProgress(std::int32_t APosition, std::int32_t AMaximum);
  void RunComplete();
  void RunFailed(const std::string& AMessage);
  void BackToReady();
  void ShowHandlerError(const std::exception& AError);

  const TSettings FSettings;
  const TRunProc FRun;
};

}  // namespace mirebay
