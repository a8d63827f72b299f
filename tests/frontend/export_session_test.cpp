// The chain of runs both front ends share, decided without a display or a site: which document a
// run goes on from, the runs before it, the automatic resumes and their waits, and the outcome.
#include "frontend/export_session.h"

#include <gtest/gtest.h>

#include "run/run_failed.h"
#include "temp_dir.h"
#include "test_text.h"

using namespace mirebay;
using namespace mirebay::test;
using namespace std::chrono_literals;
using Action = NextStep::Action;

namespace {

RunEnd failedRun(FailureKind kind, const std::filesystem::path& document = {},
                 std::optional<std::chrono::seconds> askedWait = std::nullopt) {
  RunEnd end;
  end.finished.summary.document = document;
  end.fault = RunFault{kind, "failed", askedWait};
  return end;
}

RunEnd completeRun(const std::filesystem::path& document) {
  RunEnd end;
  end.finished.summary.document = document;
  return end;
}

// Starts the session's next run and returns what it goes on from.
RunSettings startNext(ExportSession& session) {
  const RunSettings run = session.nextRun({});
  session.runStarted();
  return run;
}

}  // namespace

// Failure kind × automatic resumes already made × the site's asked wait × the person's settings:
// resume after which wait, or give up.
TEST(ExportSession, DecidesWhetherAndWhenAFailedRunIsResumed) {
  struct Case {
    const char* name;
    FailureKind kind;
    int resumesBefore;
    std::optional<std::chrono::seconds> askedWait;
    bool autoResume;
    bool stopAsked;
    Action action;
    std::chrono::milliseconds wait;
    bool askedBySite;
    std::optional<std::chrono::seconds> refusedWait;
  };
  const Case cases[] = {
      {"connection, first",
       FailureKind::Connection,
       0,
       {},
       true,
       false,
       Action::ResumeAfterWait,
       30s,
       false,
       {}},
      {"timeout, second",
       FailureKind::Timeout,
       1,
       {},
       true,
       false,
       Action::ResumeAfterWait,
       120s,
       false,
       {}},
      {"cut page, third",
       FailureKind::IncompletePage,
       2,
       {},
       true,
       false,
       Action::ResumeAfterWait,
       300s,
       false,
       {}},
      {"connection, fourth",
       FailureKind::Connection,
       3,
       {},
       true,
       false,
       Action::GiveUp,
       0s,
       false,
       {}},
      {"busy, shorter than the schedule",
       FailureKind::ServerBusy,
       0,
       10s,
       true,
       false,
       Action::ResumeAfterWait,
       30s,
       false,
       {}},
      {"busy, longer than the schedule",
       FailureKind::ServerBusy,
       1,
       600s,
       true,
       false,
       Action::ResumeAfterWait,
       600s,
       true,
       {}},
      {"busy, longer than waited by itself", FailureKind::ServerBusy, 0, 2h, true, false,
       Action::GiveUp, 0s, false, 2h},
      {"signed out", FailureKind::SignedOut, 0, {}, true, false, Action::GiveUp, 0s, false, {}},
      {"certificate", FailureKind::Certificate, 0, {}, true, false, Action::GiveUp, 0s, false, {}},
      {"file", FailureKind::File, 0, {}, true, false, Action::GiveUp, 0s, false, {}},
      {"page field", FailureKind::PageField, 0, {}, true, false, Action::GiveUp, 0s, false, {}},
      {"stopped", FailureKind::Stopped, 0, {}, true, false, Action::GiveUp, 0s, false, {}},
      {"automatic resume off",
       FailureKind::Connection,
       0,
       {},
       false,
       false,
       Action::GiveUp,
       0s,
       false,
       {}},
      {"stop asked", FailureKind::Connection, 0, {}, true, true, Action::GiveUp, 0s, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExportSession session(c.autoResume);
    startNext(session);
    for (int i = 0; i < c.resumesBefore; ++i) {
      ASSERT_EQ(session.ended(failedRun(FailureKind::Connection, "tavsns_a.txt")).action,
                Action::ResumeAfterWait);
      startNext(session);
    }
    const NextStep next =
        session.ended(failedRun(c.kind, "tavsns_b.txt", c.askedWait), c.stopAsked);
    EXPECT_EQ(next.action, c.action);
    EXPECT_EQ(next.refusedWait, c.refusedWait);
    EXPECT_EQ(next.resumable, "tavsns_b.txt");
    if (c.action == Action::ResumeAfterWait) {
      EXPECT_EQ(next.wait, c.wait);
      EXPECT_EQ(next.waitAskedBySite, c.askedBySite);
      EXPECT_EQ(next.attempt, c.resumesBefore + 1);
      EXPECT_EQ(session.automaticResumes(), c.resumesBefore + 1);
      // Without a word from the person the next run goes on from there.
      EXPECT_TRUE(session.isStartChosen());
      EXPECT_EQ(session.nextRun({}).resumeFrom, "tavsns_b.txt");
    } else {
      // Given up: the next failure counts from the first resume again.
      EXPECT_EQ(session.automaticResumes(), 0);
      EXPECT_FALSE(session.isStartChosen());
    }
  }
}

// A front end counts the waits it is asked for: they are asked for only when a resume may follow.
TEST(ExportSession, AsksForAWaitOnlyWhenAResumeMayFollow) {
  int asked = 0;
  ExportSession session(true, [&](int) -> std::optional<std::chrono::milliseconds> {
    ++asked;
    return 5ms;
  });
  startNext(session);
  session.ended(failedRun(FailureKind::SignedOut, "tavsns_a.txt"));
  session.ended(failedRun(FailureKind::Connection, "tavsns_a.txt"), true);
  EXPECT_EQ(asked, 0);
  const NextStep next = session.ended(failedRun(FailureKind::Connection, "tavsns_a.txt"));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(next.wait, 5ms);
}

// The chain: each run goes on from the newest document and carries the runs before it, a run
// that wrote nothing leaves the chain where it stood, and a complete run ends it.
TEST(ExportSession, CarriesTheChainFromRunToRun) {
  ExportSession session;
  EXPECT_FALSE(session.isStartChosen());
  RunSettings run = startNext(session);
  EXPECT_EQ(run.resumeFrom, "");

  NextStep next = session.ended(failedRun(FailureKind::Connection, "tavsns_1.txt"));
  EXPECT_EQ(next.lastWritten.summary.document, "tavsns_1.txt");
  run = startNext(session);
  EXPECT_EQ(run.resumeFrom, "tavsns_1.txt");
  EXPECT_TRUE(run.earlierRuns.empty());

  // Failed before creating its document: the one it went on from is still the one to resume,
  // and the archive is the earlier run's.
  next = session.ended(failedRun(FailureKind::Timeout));
  EXPECT_EQ(next.resumable, "tavsns_1.txt");
  EXPECT_EQ(next.lastWritten.summary.document, "tavsns_1.txt");
  run = startNext(session);
  EXPECT_EQ(run.resumeFrom, "tavsns_1.txt");
  EXPECT_TRUE(run.earlierRuns.empty());

  next = session.ended(failedRun(FailureKind::Connection, "tavsns_2.txt"));
  EXPECT_EQ(next.attempt, 3);
  run = startNext(session);
  EXPECT_EQ(run.resumeFrom, "tavsns_2.txt");
  EXPECT_EQ(run.earlierRuns, std::vector<std::filesystem::path>{"tavsns_1.txt"});

  // Given up after the third resume; the person goes on from where it stands: the chain stays.
  next = session.ended(failedRun(FailureKind::Connection, "tavsns_3.txt"));
  EXPECT_EQ(next.action, Action::GiveUp);
  EXPECT_FALSE(session.isStartChosen());
  session.resumeFrom(next.resumable);
  run = startNext(session);
  EXPECT_EQ(run.resumeFrom, "tavsns_3.txt");
  EXPECT_EQ(run.earlierRuns, (std::vector<std::filesystem::path>{"tavsns_1.txt", "tavsns_2.txt"}));
  // ... and its automatic resumes count from the first again.
  EXPECT_EQ(session.ended(failedRun(FailureKind::Connection, "tavsns_4.txt")).attempt, 1);
  startNext(session);

  next = session.ended(completeRun("tavsns_5.txt"));
  EXPECT_EQ(next.action, Action::Done);
  EXPECT_EQ(next.lastWritten.summary.document, "tavsns_5.txt");
  EXPECT_EQ(session.resumeDocument(), "");
  EXPECT_TRUE(session.earlierRuns().empty());
  EXPECT_EQ(session.automaticResumes(), 0);
}

// How a chain starts: the person's choice; none starts afresh. Another document than the one
// the chain stands at, or a fresh start, forgets the runs before.
TEST(ExportSession, StartsAsThePersonChose) {
  struct Case {
    const char* name;
    std::optional<std::filesystem::path> resumeFrom;  // none: afresh; not chosen at all below
    bool choose;
    std::filesystem::path expectedFrom;
    std::size_t expectedEarlier;
  };
  const Case cases[] = {
      {"no choice", std::nullopt, false, "", 0},
      {"afresh", std::nullopt, true, "", 0},
      {"where the chain stands", "tavsns_2.txt", true, "tavsns_2.txt", 1},
      {"another unfinished export", "tavsns_0.txt", true, "tavsns_0.txt", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExportSession session(false);
    startNext(session);
    session.ended(failedRun(FailureKind::Connection, "tavsns_1.txt"));
    session.resumeFrom("tavsns_1.txt");
    startNext(session);
    const NextStep next = session.ended(failedRun(FailureKind::Connection, "tavsns_2.txt"));
    ASSERT_EQ(next.action, Action::GiveUp);
    if (c.choose) {
      if (c.resumeFrom)
        session.resumeFrom(*c.resumeFrom);
      else
        session.startAfresh();
    }
    EXPECT_EQ(session.isStartChosen(), c.choose);
    const RunSettings run = startNext(session);
    EXPECT_EQ(run.resumeFrom, c.expectedFrom);
    EXPECT_EQ(run.earlierRuns.size(), c.expectedEarlier);
    // A fresh start's failure has nothing older to offer.
    if (!c.resumeFrom) {
      EXPECT_EQ(session.ended(failedRun(FailureKind::Connection)).resumable, "");
    }
  }
}

// The person stops the wait: no resume follows by itself, and the next failure after going on
// by hand is the first resume again.
TEST(ExportSession, AStoppedWaitLeavesTheChoiceToThePerson) {
  ExportSession session;
  startNext(session);
  ASSERT_EQ(session.ended(failedRun(FailureKind::Connection, "tavsns_1.txt")).attempt, 1);
  session.cancelResume();
  EXPECT_FALSE(session.isStartChosen());
  session.resumeFrom("tavsns_1.txt");
  startNext(session);
  EXPECT_EQ(session.ended(failedRun(FailureKind::Connection, "tavsns_2.txt")).attempt, 1);
}

// One run's end as a value, whatever it threw; a complete run finished with its archive.
TEST(ExportSession, TurnsARunsEndIntoAValue) {
  TempDir output;
  const std::filesystem::path document = output.path() / "tavsns_20240101_120000.txt";
  writeFileBytes(document, "{\r\n  \"entries\": [],\r\n  \"albums\": []\r\n}");
  ExportSummary written;
  written.document = document;
  written.entries = 2;
  struct Case {
    const char* name;
    RunFunction run;
    std::optional<RunFault> fault;
    std::filesystem::path document;
  };
  const Case cases[] = {
      {"complete", [&](auto&&...) { return written; }, std::nullopt, document},
      {"failed after writing",
       [&](auto&&...) -> ExportSummary {
         throw RunFailed(ExportError("busy", FailureKind::ServerBusy, 90s), written);
       },
       RunFault{FailureKind::ServerBusy, "busy", 90s}, document},
      {"an export error",
       [](auto&&...) -> ExportSummary { throw ExportError("no answer", FailureKind::Timeout); },
       RunFault{FailureKind::Timeout, "no answer"}, ""},
      {"another exception",
       [](auto&&...) -> ExportSummary { throw std::runtime_error("bad_alloc"); },
       RunFault{FailureKind::Other, "bad_alloc"}, ""},
      {"not an exception", [](auto&&...) -> ExportSummary { throw 7; },
       RunFault{FailureKind::Other, "unknown error"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunEnd end = ExportSession::runOnce(c.run, {}, {}, nullptr);
    ASSERT_EQ(end.fault.has_value(), c.fault.has_value());
    if (c.fault) {
      EXPECT_EQ(end.fault->kind, c.fault->kind);
      EXPECT_EQ(end.fault->message, c.fault->message);
      EXPECT_EQ(end.fault->askedWait, c.fault->askedWait);
    }
    EXPECT_EQ(end.finished.summary.document, c.document);
    if (!c.document.empty()) {
      EXPECT_EQ(end.finished.summary.entries, 2);
      EXPECT_TRUE(std::filesystem::exists(end.finished.archiveIndex));
    }
  }
}
