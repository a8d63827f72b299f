#include "run_controller.h"

#include <exception>
#include <memory>

#include "archive/offline_archive.h"
#include "model/export_error.h"
#include "model/progress.h"
#include "run/export_run.h"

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
    runExport(request.cookies, progress, complete, request.stop, request.summary, request.userAgent,
              request.status, request.resumeFrom);
  };
}

RunController::RunController(RunFunction run, QObject* parent)
    : QObject(parent), m_run(std::move(run)) {
  m_statusTimer.setInterval(kStatusIntervalMs);
  connect(&m_statusTimer, &QTimer::timeout, this, &RunController::passStatusOn);
}

RunController::~RunController() {
  {
    std::lock_guard lock(m_mutex);
    m_closing = true;
  }
  m_changed.notify_all();
  m_stopSource.request_stop();
  joinThread();
}

bool RunController::isRunning() const {
  std::lock_guard lock(m_mutex);
  return m_running;
}

void RunController::start(RunRequest request) {
  if (isRunning()) throw ExportError("a run is already going");
  joinThread();  // the previous run's thread has ended or is about to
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
    m_running = true;
    m_status.reset();
  }
  m_statusTimer.start();
  try {
    m_thread = std::thread(&RunController::runThread, this, std::move(request));
  } catch (...) {
    m_statusTimer.stop();
    std::lock_guard lock(m_mutex);
    m_running = false;
    throw;
  }
}

void RunController::stop() {
  m_stopSource.request_stop();
}

void RunController::stopAndWait() {
  {
    std::lock_guard lock(m_mutex);
    m_closing = true;
  }
  m_changed.notify_all();
  stop();
  joinThread();
  std::lock_guard lock(m_mutex);
  m_closing = false;
}

void RunController::passStatusOn() {
  std::optional<RunStatus> status;
  {
    std::lock_guard lock(m_mutex);
    status.swap(m_status);
  }
  if (status) emit statusChanged(*status);
}

void RunController::joinThread() {
  if (m_thread.joinable()) m_thread.join();
}

void RunController::handOver(const std::function<void()>& work) {
  auto done = std::make_shared<bool>(false);
  auto error = std::make_shared<std::exception_ptr>();
  QMetaObject::invokeMethod(
      this,
      [this, work, done, error] {
        try {
          work();
        } catch (...) {
          *error = std::current_exception();
        }
        {
          std::lock_guard lock(m_mutex);
          *done = true;
        }
        m_changed.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock lock(m_mutex);
  m_changed.wait(lock, [&] { return *done || m_closing; });
  if (!*done) throw ExportError("the window was closed during the export");
  if (*error) std::rethrow_exception(*error);
}

void RunController::runThread(RunRequest request) {
  ProgressCallback progress = [this](std::int32_t position, std::int32_t maximum) {
    handOver([&] { emit progressChanged(position, maximum); });
  };
  // The last status is shown before the end is; none comes after it.
  auto lastStatus = [this] {
    passStatusOn();
    m_statusTimer.stop();
  };
  bool complete = false;
  try {
    m_run(request, progress, [&complete] { complete = true; });
    if (!complete) throw ExportError("the run ended without completing");
    const RunOutcome outcome = outcomeOf(m_summary);
    handOver([&] {
      lastStatus();
      emit completed(outcome);
    });
  } catch (...) {
    RunFailure failure = failureOf(std::current_exception());
    failure.kept = outcomeOf(m_summary);
    try {
      handOver([&] {
        lastStatus();
        emit failed(failure);
      });
    } catch (...) {
      // The window is gone: nobody is left to tell.
    }
  }
  {
    std::lock_guard lock(m_mutex);
    m_running = false;
  }
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (!isRunning()) m_statusTimer.stop();  // unless the next run has started already
        emit runEnded();
      },
      Qt::QueuedConnection);
}

}  // namespace mirebay
