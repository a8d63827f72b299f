#pragma once

#include <QObject>
#include <QString>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "model/progress.h"
#include "run/export_run.h"

namespace mirebay {

// The export itself, called on the run's own thread; runExport with the program's settings
// unless a test puts another in its place. A run asked to stop ends soon with an error.
using RunFunction =
    std::function<void(const std::vector<std::string>& cookies, const ProgressCallback& progress,
                       const CompleteCallback& complete, std::stop_token stop)>;

RunFunction defaultRunFunction();

// Owns the run's thread. The run's callbacks are handed to this object's thread and wait there
// until the signal they emit has been handled, so the run never touches a widget. Destroying the
// controller stops a run still going and waits for its thread, so nothing outlives the window.
class RunController final : public QObject {
  Q_OBJECT

 public:
  explicit RunController(RunFunction run, QObject* parent = nullptr);
  ~RunController() override;

  bool isRunning() const;
  // Starts a run on a thread of its own. Throws when a run is going or no thread can start.
  void start(std::vector<std::string> cookies);
  // Asks the run to stop: the transfer is aborted, the pause cut short; failed() follows.
  void stop();
  // Stops the run and waits for its thread to end.
  void stopAndWait();

 signals:
  void progressChanged(int position, int maximum);
  void completed();
  void failed(const QString& message);
  // After completed() or failed() has been handled: the run's thread is ending.
  void runEnded();

 private:
  void runThread(std::vector<std::string> cookies, std::stop_token stop);
  // Runs work on this object's thread while the calling (run) thread waits; an error it raised
  // is raised again here. Throws when the controller goes away meanwhile.
  void handOver(const std::function<void()>& work);
  void joinThread();

  const RunFunction m_run;
  std::thread m_thread;
  std::stop_source m_stopSource;
  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_running = false;
  bool m_closing = false;
};

}  // namespace mirebay
