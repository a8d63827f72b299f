#include "run_controller.h"

#include "model/export_error.h"

namespace mirebay {

namespace {

// Often enough to follow, seldom enough to leave the window's thread alone.
constexpr int kStatusIntervalMs = 250;

}  // namespace

class RunController::Observer final : public RunObserver {
 public:
  explicit Observer(RunController& controller) : m_controller(controller) {}

  void progressChanged(int position, int maximum) override {
    m_controller.post(ProgressReport{position, maximum});
  }
  // Only the latest is kept: the window shows it at its own pace.
  void statusChanged(const RunStatus& status) override {
    std::lock_guard lock(m_controller.m_mutex);
    m_controller.m_status = status;
  }

 private:
  RunController& m_controller;
};

RunController::RunController(RunFunction run, QObject* parent)
    : QObject(parent), m_run(std::move(run)) {
  m_statusTimer.setInterval(kStatusIntervalMs);
  connect(&m_statusTimer, &QTimer::timeout, this, &RunController::passStatusOn);
}

RunController::~RunController() {
  stopAndWait();
}

void RunController::start(RunSettings settings, std::vector<std::string> cookies) {
  if (m_running) throw ExportError("a run is already going");
  joinThread();  // the previous run's thread has handed over its end and is returning
  m_stopSource = std::stop_source();
  settings.stop = m_stopSource.get_token();
  {
    std::lock_guard lock(m_mutex);
    m_status.reset();
  }
  m_thread = std::thread(&RunController::runThread, this, std::move(settings), std::move(cookies));
  m_running = true;
  m_statusTimer.start();
}

void RunController::stop() {
  m_stopSource.request_stop();
}

void RunController::stopAndWait() {
  stop();
  joinThread();
  m_statusTimer.stop();
  m_running = false;
  std::lock_guard lock(m_mutex);
  m_reports.clear();
  m_status.reset();
}

void RunController::joinThread() {
  if (m_thread.joinable()) m_thread.join();
}

void RunController::runThread(RunSettings settings, std::vector<std::string> cookies) {
  Observer observer(*this);
  post(ExportSession::runOnce(m_run, settings, cookies, &observer));
}

void RunController::post(Report report) {
  std::lock_guard lock(m_mutex);
  m_reports.push_back(std::move(report));
  if (m_deliveryPosted) return;
  m_deliveryPosted = true;
  QMetaObject::invokeMethod(this, &RunController::deliver, Qt::QueuedConnection);
}

void RunController::passStatusOn() {
  std::optional<RunStatus> status;
  {
    std::lock_guard lock(m_mutex);
    status.swap(m_status);
  }
  if (status) emit statusChanged(*status);
}

void RunController::deliver() {
  for (;;) {
    Report report;
    {
      std::lock_guard lock(m_mutex);
      if (m_reports.empty()) {
        m_deliveryPosted = false;
        return;
      }
      report = std::move(m_reports.front());
      m_reports.pop_front();
    }
    if (const auto* progress = std::get_if<ProgressReport>(&report)) {
      emit progressChanged(progress->position, progress->maximum);
      continue;
    }
    // The last status is shown before the end is; none comes after it. The run is over for
    // the handlers, which may start the next one.
    passStatusOn();
    m_statusTimer.stop();
    m_running = false;
    emit ended(std::get<RunEnd>(report));
  }
}

}  // namespace mirebay
