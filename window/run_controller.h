#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "model/progress.h"
#include "model/run_status.h"
#include "run/export_run.h"
#include "run_report.h"

namespace mirebay {

// What the window hands to a run.
struct RunRequest {
  std::vector<std::string> cookies;
  // A stop asked for ends the run soon with an error, the document closed well-formed.
  std::stop_token stop;
  // Kept up to date by the run, so that a failure can tell what was written.
  ExportSummary* summary = nullptr;
  // The browser's own, so that the site sees the same browser (MIREBAY_USER_AGENT wins).
  std::string userAgent;
  // Receives the run's status as it goes; it returns at once.
  StatusCallback status{};
  // An earlier run's document to go on from (its journal beside it); empty for a fresh run.
  std::filesystem::path resumeFrom{};
};

// The export itself, called on the run's own thread; runExport with the program's settings
// unless a test puts another in its place.
using RunFunction = std::function<void(const RunRequest& request, const ProgressCallback& progress,
                                       const CompleteCallback& complete)>;

RunFunction defaultRunFunction();

// Owns the run's thread. The run's callbacks are handed to this object's thread and wait there
// until the signal they emit has been handled, so the run never touches a widget. Its status does
// not wait: the latest one is handed on a few times a second. Destroying the controller stops a
// run still going and waits for its thread, so nothing outlives the window.
class RunController final : public QObject {
  Q_OBJECT

 public:
  explicit RunController(RunFunction run, QObject* parent = nullptr);
  ~RunController() override;

  bool isRunning() const;
  // Starts a run on a thread of its own. Throws when a run is going or no thread can start.
  void start(RunRequest request);
  // Asks the run to stop: the transfer is aborted, the pause cut short; failed() follows.
  void stop();
  // Stops the run and waits for its thread to end.
  void stopAndWait();

 signals:
  void progressChanged(int position, int maximum);
  void statusChanged(const RunStatus& status);
  void completed(const RunOutcome& outcome);
  void failed(const RunFailure& failure);
  // After completed() or failed() has been handled: the run's thread is ending.
  void runEnded();

 private:
  void runThread(RunRequest request);
  // Runs work on this object's thread while the calling (run) thread waits; an error it raised
  // is raised again here. Throws when the controller goes away meanwhile.
  void handOver(const std::function<void()>& work);
  void joinThread();
  // On this object's thread: the latest status, if it is new.
  void passStatusOn();

  const RunFunction m_run;
  std::thread m_thread;
  std::stop_source m_stopSource;
  ExportSummary m_summary;  // written by the run's thread while it runs
  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_running = false;
  bool m_closing = false;
  std::optional<RunStatus> m_status;  // the latest, not handed on yet
  QTimer m_statusTimer;
};

}  // namespace mirebay
