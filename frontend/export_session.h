#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frontend/finish_export.h"
#include "model/export_error.h"
#include "run/export_run.h"

namespace mirebay {

// The export itself: runExport unless a test puts another in its place. A failure passes out as
// an exception, RunFailed when it carries what the run wrote.
using RunFunction = std::function<ExportSummary(
    const RunSettings& settings, const std::vector<std::string>& cookies, RunObserver* observer)>;

// The wait before the given automatic resume (1 for the first); none when no more are made.
using RetryWaits = std::function<std::optional<std::chrono::milliseconds>(int attempt)>;

// The schedule of the retry policy: 30 s, 2 min, 5 min.
RetryWaits scheduledRetryWaits();

// Why a run failed, as a value.
struct RunFault {
  FailureKind kind = FailureKind::Other;
  std::string message;
  std::optional<std::chrono::seconds> askedWait = std::nullopt;
};

// How one run of the chain ended: what it wrote, finished with its archive, and its fault when
// it failed.
struct RunEnd {
  FinishedExport finished;
  std::optional<RunFault> fault = std::nullopt;
};

// What a front end does once a run has ended.
struct NextStep {
  enum class Action {
    Done,             // the export is complete: finished holds it
    ResumeAfterWait,  // wait, then start the next run (ExportSession::nextRun)
    GiveUp,           // the export failed: tell it, and offer to go on from resumable
  };
  Action action = Action::Done;
  // ResumeAfterWait: how long, whether the site asked for it, and the resume's number.
  std::chrono::milliseconds wait{0};
  bool waitAskedBySite = false;
  int attempt = 0;
  // The document the chain goes on from; empty when nothing was written to go on from.
  std::filesystem::path resumable;
  // GiveUp: the wait the site asked for when it is longer than the longest waited by itself.
  std::optional<std::chrono::seconds> refusedWait = std::nullopt;
  // The newest export the chain wrote, finished with its archive: the run's own when it wrote a
  // document, else the one an earlier run of the chain left.
  FinishedExport lastWritten;
};

// The chain of runs of one export, shared by both front ends: how it starts (afresh or going on
// from a document), the runs before the current one, the automatic resumes after a failure that
// may pass and their waits, and the finish with the archive. It neither blocks nor sleeps: it
// tells the front end to wait and then start the next run, which the front end counts down in
// its own way, and it keeps nothing of a particular front end.
class ExportSession final {
 public:
  explicit ExportSession(bool autoResume = true, RetryWaits waits = scheduledRetryWaits());

  void setAutoResume(bool autoResume) { m_autoResume = autoResume; }
  void setRetryWaits(RetryWaits waits) { m_waits = std::move(waits); }

  // The person's choice of how the next run starts. Going on from the document the chain
  // stands at keeps the runs before it; any other start begins a new chain.
  void startAfresh();
  void resumeFrom(const std::filesystem::path& document);
  // Whether the next run's start is chosen: by the person, or by an automatic resume.
  bool isStartChosen() const { return m_startChosen; }

  // The settings of the chain's next run: run, going on from the chosen document with the runs
  // before it; without a choice, afresh. runStarted() follows once the run has started, so that
  // a run that cannot start leaves the choice as it was.
  RunSettings nextRun(RunSettings run) const;
  void runStarted();
  // The document the current (or next) run goes on from; empty when it starts afresh.
  const std::filesystem::path& resumeDocument() const { return m_resumeFrom; }
  const std::vector<std::filesystem::path>& earlierRuns() const { return m_earlierRuns; }
  int automaticResumes() const { return m_automaticResumes; }

  // One run, finished with the archive of what it wrote. It touches no session, so that a front
  // end may call it on a thread of its own.
  static RunEnd runOnce(const RunFunction& run, const RunSettings& settings,
                        const std::vector<std::string>& cookies, RunObserver* observer);

  // What follows the end of the current run; stopAsked when the person or a signal stopped it.
  NextStep ended(const RunEnd& end, bool stopAsked = false);
  // The front end gave up the wait before an automatic resume (the person stopped it).
  void cancelResume();

 private:
  bool m_autoResume;
  RetryWaits m_waits;
  std::filesystem::path m_resumeFrom;
  std::vector<std::filesystem::path> m_earlierRuns;
  FinishedExport m_lastWritten;
  int m_automaticResumes = 0;
  bool m_startChosen = false;
};

}  // namespace mirebay
