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

#include "frontend/export_session.h"
#include "model/run_status.h"

namespace mirebay {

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

  // From start() until ended() has been emitted.
  bool isRunning() const { return m_running; }
  // Starts a run on a thread of its own; its stop is this object's. Throws when a run is going or
  // no thread can start.
  void start(RunSettings settings, std::vector<std::string> cookies);
  // Asks the run to stop: the transfer is aborted, the pause cut short; ended() follows.
  void stop();
  // Stops the run and waits for its thread to end; nothing more is emitted for it.
  void stopAndWait();

 signals:
  void progressChanged(int position, int maximum);
  void statusChanged(const RunStatus& status);
  // The run's end, finished with its archive on the run's thread.
  void ended(const RunEnd& end);

 private:
  struct ProgressReport {
    int position;
    int maximum;
  };
  using Report = std::variant<ProgressReport, RunEnd>;
  // Told by the run on its thread; hands on to the controller's queue.
  class Observer;

  void runThread(RunSettings settings, std::vector<std::string> cookies);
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
  bool m_running = false;  // this object's thread only

  std::mutex m_mutex;  // guards what follows
  std::deque<Report> m_reports;
  bool m_deliveryPosted = false;
  std::optional<RunStatus> m_status;  // the latest, not handed on yet
  QTimer m_statusTimer;
};

}  // namespace mirebay
