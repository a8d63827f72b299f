#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "document/image_names.h"
#include "document/journal_records.h"
#include "io/file.h"
#include "io/http_client.h"
#include "io/journal_file.h"
#include "io/staging_folder.h"
#include "run/export_summary.h"
#include "run/resume_source.h"
#include "run/run_observer.h"
#include "run/run_progress.h"
#include "run/run_settings.h"

namespace mirebay {

// Everything a run owns, released innermost first on every path out: the state its phases share,
// below them; runExport (export_run.h) drives the phases over it.
class ExportRun {
 public:
  ExportRun(const RunSettings& settings, const std::vector<std::string>& cookies,
            RunObserver* observer = nullptr);

  const RunSettings& settings() const { return m_settings; }
  RunProgress& progress() { return m_progress; }
  ExportSummary& summary() { return m_summary; }
  // The names the run's images stand by in the document and in the image folder.
  ImageNames& imageNames() { return m_imageNames; }

  // The pause before every request of the run but the first (from the end of the answer
  // before), a GET, the body as UTF-8 text, decoded from the encoding the answer declares,
  // whatever the status but a server error (5xx, 429), within the page limit.
  std::string fetchPage(const std::string& url);
  // The same pacing, the body streamed to sink as it arrives, within the image limit;
  // checkAnnounced may refuse the length the body announces before any of it comes. Returns
  // the final response's status, type and URL, which tell what the body is.
  ResponseHead download(const std::string& url, const std::function<void(std::string_view)>& sink,
                        const std::function<void(std::uint64_t)>& checkAnnounced = {});

  // Takes the run's stamp and creates its journal and export document (empty) under it, in this
  // order and exclusively: the journal comes whole (see JournalFile), starting with all that the
  // earlier run's journal holds when resuming, and only then the document, so that a program
  // killed at any point leaves no document without its journal and no journal without its
  // start. A stamp whose document or journal exists (a run started in the same second, the
  // earlier run resumed beside this one) is passed over for the next second, so that nothing
  // earlier is ever replaced. The stamp is taken once.
  File createOutputs();
  const std::string& stamp() const { return m_stamp; }
  std::filesystem::path documentPath() const;
  std::filesystem::path imageFolder() const;
  std::filesystem::path journalPath() const;
  // The image folder, created and locked by the first call and held until the run ends.
  const StagingFolder& imageStaging();

  // The earlier run when resuming, else nullptr.
  const ResumeSource* resumeSource() const { return m_resume ? &*m_resume : nullptr; }
  // The journal beside the document: one record appended per unit read from the site and per
  // image stored, removed when the run is complete. A unit read from the site is synced to disk
  // at once; a reused image, whose loss costs no request, goes with the next sync.
  void record(const JournalRecord& record, bool reused);
  // Once the document is closed: the folders naming the document and the images go to disk, and
  // only then the journal is removed, so that a power loss leaves a complete export or one that
  // can be resumed.
  void finishOutputs();
  // Once the document's first bytes are written: the image folder is created and the output
  // folder's entries go to disk, so that the names of all three survive a power loss.
  void settleOutputs();
  // Removes the document, the journal and the (empty) image folder this run created, quietly:
  // for a run that could not begin them.
  void discardOutputs();
  // An entry or album taken from the earlier run, read from the site by the run of readBy.
  void noteReused(const std::string& readBy);

 private:
  void pace();
  // Every request of the run goes through here: paced, timed and counted.
  void request(RequestKind kind, const std::function<void()>& send);
  // Sleeps until wakeAt unless a stop is asked for first.
  void sleepUntil(std::chrono::steady_clock::time_point wakeAt);
  // The outputs under the stamp taken, when both names are free.
  std::optional<File> createOutputsUnderStamp();
  std::string journalOpening() const;

  RunSettings m_settings;
  std::optional<ResumeSource> m_resume;
  HttpClient m_client;
  RunProgress m_progress;
  ExportSummary m_summary;
  ImageNames m_imageNames;
  std::string m_stamp;
  std::optional<StagingFolder> m_imageStaging;
  std::optional<JournalFile> m_journal;
  // Empty before the first request, which goes without a pause.
  std::optional<std::chrono::steady_clock::time_point> m_lastAnswerEnd;
};

}  // namespace mirebay
