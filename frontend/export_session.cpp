/*
 * Keeps the state of a chain of export runs between the front end's calls. A start is chosen by
 * startAfresh or resumeFrom, or by ended for an automatic resume. nextRun builds the settings from
 * that choice and runStarted consumes it. runOnce performs the run and turns any exception into a
 * RunFault. ended then folds the outcome back into the chain and chooses between done, a timed
 * resume and giving up.
 */
#include "frontend/export_session.h"

#include <exception>

#include "run/retry_policy.h"

namespace mirebay {

RetryWaits scheduledRetryWaits() {
  return [](int attempt) -> std::optional<std::chrono::milliseconds> {
    if (const auto wait = retryWait(attempt)) return *wait;
    return std::nullopt;
  };
}

ExportSession::ExportSession(bool autoResume, RetryWaits waits)
    : m_autoResume(autoResume), m_waits(std::move(waits)) {}

void ExportSession::startAfresh() {
  m_resumeFrom.clear();
  m_earlierRuns.clear();
  m_lastWritten = {};
  m_automaticResumes = 0;
  m_startChosen = true;
}

void ExportSession::resumeFrom(const std::filesystem::path& document) {
  // Choosing the document the chain already stands at keeps m_earlierRuns; any other document
  // drops them and begins a new chain.
  if (document != m_resumeFrom) {
    startAfresh();
    m_resumeFrom = document;
  }
  m_automaticResumes = 0;
  m_startChosen = true;
}

RunSettings ExportSession::nextRun(RunSettings run) const {
  // Cleared first, so resume fields the caller left in run never reach a run whose start was not
  // chosen.
  run.resumeFrom.clear();
  run.earlierRuns.clear();
  if (!m_startChosen) return run;
  run.resumeFrom = m_resumeFrom;
  run.earlierRuns = m_earlierRuns;
  return run;
}

void ExportSession::runStarted() {
  // With no choice made the run starts afresh, so the old chain is dropped here rather than in
  // nextRun, which is const.
  if (!m_startChosen) startAfresh();
  m_startChosen = false;
}

RunEnd ExportSession::runOnce(const RunFunction& run, const RunSettings& settings,
                              const std::vector<std::string>& cookies, RunObserver* observer) {
  try {
    // The handlers are tried in order. A RunFailed still hands over what it wrote for archiving;
    // every other failure leaves an empty export.
    return {finishExport(run(settings, cookies, observer))};
  } catch (const RunFailed& failed) {
    return {finishExport(failed.kept()),
            RunFault{failed.kind(), failed.what(), failed.askedWait()}};
  } catch (const ExportError& error) {
    return {{}, RunFault{error.kind(), error.what(), error.askedWait()}};
  } catch (const std::exception& error) {
    return {{}, RunFault{FailureKind::Other, error.what()}};
  } catch (...) {
    return {{}, RunFault{FailureKind::Other, "unknown error"}};
  }
}

NextStep ExportSession::ended(const RunEnd& end, bool stopAsked) {
  NextStep next;
  if (!end.fault) {
    next.lastWritten = end.finished;
    // The chain is complete: the runs it went on from are done with.
    m_resumeFrom.clear();
    m_earlierRuns.clear();
    m_lastWritten = {};
    m_automaticResumes = 0;
    m_startChosen = false;
    return next;
  }
  // A run that failed before creating its document leaves the one it went on from.
  if (!end.finished.summary.document.empty()) {
    // The document this run went on from joins the earlier runs, and the run's own document
    // becomes the one to go on from.
    if (!m_resumeFrom.empty()) m_earlierRuns.push_back(m_resumeFrom);
    m_resumeFrom = end.finished.summary.document;
    m_lastWritten = end.finished;
  }
  next.resumable = m_resumeFrom;
  next.lastWritten = m_lastWritten;
  next.action = NextStep::Action::GiveUp;
  const RunFault& fault = *end.fault;
  // The waits are asked for only when a resume may follow: a front end may count them.
  if (!stopAsked && m_autoResume && isPassingFailure(fault.kind)) {
    // The count is asked one ahead: after two resumes, the wait for the third is asked for. With
    // the scheduled waits, a fourth gets none and the chain gives up.
    if (const auto scheduled = m_waits(m_automaticResumes + 1)) {
      if (const auto wait = resumeWait(*scheduled, fault.askedWait)) {
        next.action = NextStep::Action::ResumeAfterWait;
        next.wait = wait->wait;
        next.waitAskedBySite = wait->askedBySite;
        next.attempt = ++m_automaticResumes;
        // Nothing written yet: the resume starts afresh, as the run did.
        m_startChosen = true;
        return next;
      }
      // The schedule allowed a wait but resumeWait refused it, so the site's asked wait is handed
      // to the front end to report.
      next.refusedWait = fault.askedWait;
    }
  }
  // Reset so that a later run chosen by the person counts its resumes from 1 again.
  m_automaticResumes = 0;
  return next;
}

void ExportSession::cancelResume() {
  m_automaticResumes = 0;
  m_startChosen = false;
}

}  // namespace mirebay
