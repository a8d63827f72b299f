#include "run_controller.h"

#include <exception>

#include "archive/offline_archive.h"
#include "model/export_error.h"

namespace mirebay {

namespace {

// Often enough to follow, seldom enough to leave the window's thread alone.
constexpr int kStatusIntervalMs = 250;

RunFailure failureOf(std::exception_ptr thrown) {
  try {
    std::rethrow_exception(thrown);
  } catch (const ExportError& error) {
    return {error.kind(), QString::fromStdString(error.what()), {}};
  } catch (const std::exception& error) {
    return {FailureKind::Other, QString::fromStdString(error.what()), {}};
  } catch (...) {
    return {FailureKind::Other, "unknown error", {}};
  }
}

// The offline archive beside a document the run wrote, complete or not; a failure to write it
// leaves the export as it is and is told beside the result.
RunOutcome outcomeOf(const ExportSummary& summary) {
  RunOutcome outcome{summary, {}, {}};
  if (summary.document.empty()) return outcome;
  try {
    outcome.archiveIndex = writeArchive(summary.document).indexPage;
  } catch (const std::exception& error) {
    outcome.archiveProblem = QString::fromStdString(error.what());
  }
  return outcome;
}

}  // namespace

RunFunction defaultRunFunction() {
  return [](const RunRequest& request, const ProgressCallback& progress,
            const CompleteCallback& complete) {
    const Settings& settings = request.settings;
    RunSettings run{settings.snsBaseUrl, request.outputFolder};
    applyLimits(settings, run);
    run.userAgent = settings.userAgent.empty() ? request.userAgent : settings.userAgent;
    run.stop = request.stop;
    run.summary = request.summary;
    run.onStatus = request.status;
    run.resumeFrom = request.resumeFrom;
    runExport(run, request.cookies, progress, complete);
  };
}

RunController::RunController(RunFunction run, QObject* parent)
    : QObject(parent), m_run(std::move(run)) {
  m_statusTimer.setInterval(kStatusIntervalMs);
  connect(&m_statusTimer, &QTimer::timeout, this, &RunController::passStatusOn);
}

RunController::~RunController() {
  stopAndWait();
}

void RunController::start(RunRequest request) {
  if (m_running) throw ExportError("a run is already going");
  joinThread();  // the previous run's thread has handed over its end and is returning
  m_stopSource = std::stop_source();
  m_summary = {};
  request.stop = m_stopSource.get_token();
  request.summary = &m_summary;
  request.status = [this](const RunStatus& latest) {
    std::lock_guard lock(m_mutex);
    m_status = latest;
  };
  {
    std::lock_guard lock(m_mutex);
    m_status.reset();
  }
  m_thread = std::thread(&RunController::runThread, this, std::move(request));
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

void RunController::runThread(RunRequest request) {
  ProgressCallback progress = [this](std::int32_t position, std::int32_t maximum) {
    post(ProgressReport{position, maximum});
  };
  bool complete = false;
  try {
    m_run(request, progress, [&complete] { complete = true; });
    if (!complete) throw ExportError("the run ended without completing");
    post(outcomeOf(m_summary));
  } catch (...) {
    RunFailure failure = failureOf(std::current_exception());
    failure.kept = outcomeOf(m_summary);
    post(std::move(failure));
  }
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
    if (const auto* outcome = std::get_if<RunOutcome>(&report))
      emit completed(*outcome);
    else
      emit failed(std::get<RunFailure>(report));
  }
}

}  // namespace mirebay
