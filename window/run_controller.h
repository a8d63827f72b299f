#pragma once

#include <QObject>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "io/settings.h"
#include "model/progress.h"
#include "model/run_status.h"
#include "run/export_run.h"
#include "run_report.h"

namespace mirebay {

// What the window hands to a run.
struct RunRequest {
  std::vector<std::string> cookies;
  // The window's settings: the site and the limits.
  Settings settings{};
  // Where the run writes.
  std::filesystem::path outputFolder{};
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

// The export itself, called on the run's own thread; runExport with the request's settings
// unless a test puts another in its place.
using RunFunction = std::function<void(const RunRequest& request, const ProgressCallback& progress,
                                       const CompleteCallback& complete)>;

RunFunction defaultRunFunction();

// Owns the run's thread, apart from any widget. The run never waits for the window: what it
// reports is copied into a queue this object owns and handed on as values from this object's
// thread, in order. The only thing posted is a call of this object itself, which Qt drops with
// it. Stopping and destroying the controller stop a run still going, wait for its thread and
// drop what it had not handed on yet, so nothing of a run outlives the window.
class RunController final : public QObject {
  Q_OBJECT

 public:
  explicit RunController(RunFunction run, QObject* parent = nullptr);
  ~RunController() override;

  // From start() until completed() or failed() has been emitted.
  bool isRunning() const { return m_running; }
  // Starts a run on a thread of its own. Throws when a run is going or no thread can start.
  void start(RunRequest request);
  // Asks the run to stop: the transfer is aborted, the pause cut short; failed() follows.
  void stop();
  // Stops the run and waits for its thread to end; nothing more is emitted for it.
  void stopAndWait();

 signals:
  void progressChanged(int position, int maximum);
  void statusChanged(const RunStatus& status);
  void completed(const RunOutcome& outcome);
  void failed(const RunFailure& failure);

 private:
  struct ProgressReport {
    int position;
    int maximum;
  };
  using Report = std::variant<ProgressReport, RunOutcome, RunFailure>;

  void runThread(RunRequest request);
  // On the run's thread: queues report and makes sure a delivery is posted.
  void post(Report report);
  // On this object's thread: emits the queued reports one at a time, so that a handler that
  // waits in an event loop of its own does not reorder them.
  void deliver();
  // On this object's thread: the latest status, if it is new.
  void passStatusOn();
  void joinThread();

  const RunFunction m_run;
  std::thread m_thread;
  std::stop_source m_stopSource;
  bool m_running = false;   // this object's thread only
  ExportSummary m_summary;  // written by the run's thread while it runs

  std::mutex m_mutex;  // guards what follows
  std::deque<Report> m_reports;
  bool m_deliveryPosted = false;
  std::optional<RunStatus> m_status;  // the latest, not handed on yet
  QTimer m_statusTimer;
};

}  // namespace mirebay
