#include "UMainForm.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <exception>
#include <memory>
#include <thread>

#include "SnsPage.h"

namespace mirebay {

namespace {

// The designed client area; the anchors keep the controls' distances to its edges.
constexpr int kDesignWidth = 940;
constexpr int kDesignHeight = 534;

const char* const kCompleteMessage = "エクスポートが完了しました";
const char* const kFailedMessage = "エクスポートに失敗しました";

// Runs AWork on AForm's thread while the calling thread waits; an error it raised is raised
// again here.
void HandOver(QObject* AForm, const std::function<void()>& AWork) {
  std::exception_ptr error;
  bool delivered = QMetaObject::invokeMethod(
      AForm,
      [&] {
        try {
          AWork();
        } catch (...) {
          error = std::current_exception();
        }
      },
      Qt::BlockingQueuedConnection);
  if (!delivered) throw TExportError("the window did not take the run's report");
  if (error) std::rethrow_exception(error);
}

std::string ErrorText(std::exception_ptr AError) {
  try {
    std::rethrow_exception(AError);
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "unknown error";
  }
}

}  // namespace

TRunProc DefaultRunProc() {
  return [](const TStringList& ACookies, const TProgressProc& AProgress,
            const TCompleteProc& AComplete) { RunExport(ACookies, AProgress, AComplete); };
}

// Shared by the thread's procedure and both callbacks; freed with the last of them. The cookie
// list is written before the thread starts and only read afterwards.
struct TRunContext {
  TForm1* Form;
  TStringList Cookies;
};

void TForm1::RunThread(const std::shared_ptr<TRunContext>& AContext, const TRunProc& ARun) {
  TProgressProc progress = [AContext](std::int32_t APosition, std::int32_t AMaximum) {
    HandOver(AContext->Form, [&] { AContext->Form->RunProgress(APosition, AMaximum); });
  };
  TCompleteProc complete = [AContext] {
    HandOver(AContext->Form, [&] { AContext->Form->RunComplete(); });
  };
  try {
    ARun(AContext->Cookies, progress, complete);
  } catch (...) {
    std::string message = ErrorText(std::current_exception());
    try {
      HandOver(AContext->Form, [&] { AContext->Form->RunFailed(message); });
    } catch (...) {
      // Nobody is left to tell.
    }
  }
}

TForm1::TForm1(TSettings ASettings, TRunProc ARun, QWidget* AParent)
    : QWidget(AParent), FSettings(std::move(ASettings)), FRun(std::move(ARun)) {
  setWindowTitle("Mirebay Exporter");
  // A CJK face so that Japanese renders; the layout is in plain pixels.
  QFont font("Noto Sans CJK JP");
  font.setPixelSize(12);
  setFont(font);
  resize(kDesignWidth, kDesignHeight);

  edURL = new QLineEdit(this);
  btnConnect = new QPushButton("接続", this);
  wb = new QWebEngineView(this);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);

  PlaceControls();
  setTabOrder(edURL, btnConnect);
  setTabOrder(btnConnect, wb);
  setTabOrder(wb, ProgressBar1);

  connect(btnConnect, &QPushButton::clicked, this, &TForm1::btnConnectClick);
  connect(wb, &QWebEngineView::loadFinished, this, &TForm1::wbDocumentComplete);
  connect(wb->page(), &QWebEnginePage::newWindowRequested, this, &TForm1::wbNewWindow3);

  FormCreate();
}

void TForm1::resizeEvent(QResizeEvent* AEvent) {
  QWidget::resizeEvent(AEvent);
  PlaceControls();
}

// At the designed size: edURL (8, 11, 843, 20), btnConnect (857, 8, 75, 25), wb (8, 39, 924,
// 464), ProgressBar1 (8, 509, 924, 17); each keeps its distances to the edges it is anchored to.
void TForm1::PlaceControls() {
  const int width = this->width();
  const int height = this->height();
  auto span = [](int ALength) { return std::max(ALength, 0); };
  edURL->setGeometry(8, 11, span(width - 8 - (kDesignWidth - 851)), 20);
  btnConnect->setGeometry(width - (kDesignWidth - 857), 8, 75, 25);
  wb->setGeometry(8, 39, span(width - 16), span(height - 39 - (kDesignHeight - 503)));
  ProgressBar1->setGeometry(8, height - (kDesignHeight - 509), span(width - 16), 17);
}

void TForm1::FormCreate() {
  edURL->setText(QString::fromStdString(FSettings.PortalURL));
}

void TForm1::btnConnectClick() {
  edURL->setEnabled(false);
  btnConnect->setEnabled(false);
  wb->load(QUrl(edURL->text()));
}

void TForm1::wbNewWindow3(QWebEngineNewWindowRequest& ARequest) {
  // The request is left unanswered, so no second window opens; the page replaces this one.
  wb->load(ARequest.requestedUrl());
}

void TForm1::wbDocumentComplete() {
  try {
    std::string url = wb->url().toString(QUrl::FullyEncoded).toStdString();
    if (!IsSnsPage(url, FSettings.SnsBaseURL)) return;
    // The page calls back also while it is destroyed with the window; the queued hop drops
    // that call together with the window.
    wb->page()->runJavaScript("document.cookie", [this, url](const QVariant& ACookieString) {
      QMetaObject::invokeMethod(
          this, [this, url, ACookieString] { DocumentCookiesRead(url, ACookieString); },
          Qt::QueuedConnection);
    });
  } catch (const std::exception& error) {
    ShowHandlerError(error);
  }
}

void TForm1::DocumentCookiesRead(const std::string& AURL, const QVariant& ACookieString) {
  try {
    if (ACookieString.typeId() != QMetaType::QString)
      throw TExportError("cannot read the cookie string of the page " + AURL);
    TStringList cookies = FilterSessionCookies(ACookieString.toString().toStdString());
    if (cookies.size() != 3) return;
    // One run at a time: a page that completes again (a reload, a redirect) while wb is
    // disabled belongs to the run in progress.
    if (!wb->isEnabled()) return;
    StartRun(std::move(cookies));
  } catch (const std::exception& error) {
    ShowHandlerError(error);
  }
}

void TForm1::StartRun(TStringList ACookies) {
  auto context = std::make_shared<TRunContext>(TRunContext{this, std::move(ACookies)});
  // Started before the controls change, so that a thread that cannot start leaves the window
  // as it was; the run reaches the controls only after this handler has returned.
  std::thread thread([context, run = FRun] { RunThread(context, run); });
  wb->setEnabled(false);
  ProgressBar1->setRange(0, 0);
  thread.detach();
}

void TForm1::RunProgress(std::int32_t APosition, std::int32_t AMaximum) {
  if (APosition != 0) {
    ProgressBar1->setValue(APosition);
    return;
  }
  ProgressBar1->setMaximum(AMaximum);
  ProgressBar1->setValue(0);
}

void TForm1::RunComplete() {
  QMessageBox::information(this, QString(), kCompleteMessage);
  BackToReady();
}

void TForm1::RunFailed(const std::string& AMessage) {
  QMessageBox::critical(this, QString(),
                        QString(kFailedMessage) + "\n" + QString::fromStdString(AMessage));
  BackToReady();
}

void TForm1::BackToReady() {
  wb->load(QUrl("about:blank"));
  // A run that failed before its first report leaves the marquee: back to the starting range.
  if (ProgressBar1->maximum() == 0) ProgressBar1->setMaximum(100);
  ProgressBar1->setValue(0);
  wb->setEnabled(true);
  edURL->setEnabled(true);
  btnConnect->setEnabled(true);
}

void TForm1::ShowHandlerError(const std::exception& AError) {
  QMessageBox::critical(this, QString(), QString::fromStdString(AError.what()));
}

}  // namespace mirebay
