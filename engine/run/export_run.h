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

#include "document/journal_records.h"
#include "io/file.h"
#include "io/http_client.h"
#include "io/journal_file.h"
#include "io/settings.h"
#include "io/staging_folder.h"
#include "model/progress.h"
#include "model/run_status.h"
#include "run/resume_source.h"
#include "run/status_reporter.h"

namespace mirebay {

// What a run has written so far: kept up to date as it goes, so it also tells what a failed run
// left behind. The paths are empty until the document has been created.
struct ExportSummary {
  std::filesystem::path document;
  std::filesystem::path imageFolder;
  int entries = 0;
  int comments = 0;
  int albums = 0;
  int pictures = 0;
  int imagesStored = 0;

  // A resumed run: how many of the entries, albums and images stored above were taken from the
  // earlier run instead of the site.
  int reusedEntries = 0;
  int reusedAlbums = 0;
  int reusedImages = 0;
  // The stamps of the runs that read the reused entries and albums from the site, the oldest and
  // the newest; empty when none was reused.
  std::string oldestReused;
  std::string newestReused;

  // A complete resumed run: the unfinished exports it replaced and removed (their documents).
  std::vector<std::filesystem::path> removedRuns{};
};

// What one run needs from outside; tests point it at a loopback site and a temporary folder.
struct RunSettings {
  std::string snsBaseUrl;
  std::filesystem::path outputFolder;
  std::chrono::milliseconds pause{500};
  // A stop asked for aborts the transfer and cuts the pause short; the run then fails.
  std::stop_token stop{};
  // When set, receives the summary as the run goes (also when it fails).
  ExportSummary* summary = nullptr;

  // Limits against broken or hostile servers and a full disk (see Settings).
  std::uint64_t maxPageBytes = kDefaultMaxPageBytes;
  std::uint64_t maxImageBytes = kDefaultMaxImageBytes;
  std::uint64_t freeSpaceReserve = kDefaultFreeSpaceReserve;
  // When set, tells the free space of the file system a folder is on; else the file system is
  // asked.
  std::function<std::uint64_t(const std::filesystem::path&)> freeSpace{};
  // For connecting, and for each wait for data.
  std::chrono::milliseconds waitLimit = kDefaultWaitLimit;
  // The slowest transfer kept, in bytes a second over the window (see HttpSettings).
  std::uint64_t minRate = kDefaultMinRate;
  std::chrono::milliseconds rateWindow = kDefaultRateWindow;
  // The longest one page's request may take, and one image's.
  std::chrono::milliseconds maxPageTime = kDefaultMaxPageTime;
  std::chrono::milliseconds maxImageTime = kDefaultMaxImageTime;
  // Sent as the User-Agent header when not empty.
  std::string userAgent{};

  // When set, receives the run's status as it goes: phase, items, requests, time, time left.
  StatusCallback onStatus{};
  // When set, the earlier run's export document (tavsns_<stamp>.txt) to go on from: entries,
  // albums and images its journal recorded are written again without a request; the listings
  // and everything else are read as in a fresh run. A resumed run that fails before creating
  // its own document leaves this one the one to resume from.
  std::filesystem::path resumeFrom{};
  // The documents of the runs before resumeFrom in the same chain of resumes, when the caller
  // knows them. Once the run is complete, these and resumeFrom are removed when unfinished (see
  // removeReplacedRuns).
  std::vector<std::filesystem::path> earlierRuns{};
};

// Copies the limits of the program's settings (read from the environment) into run.
void applyLimits(const Settings& settings, RunSettings& run);

using CompleteCallback = std::function<void()>;

// One whole export into settings.outputFolder. Runs on the calling thread; a failure passes out
// unchanged after the document has been closed.
ExportSummary runExport(const RunSettings& settings, const std::vector<std::string>& cookies,
                        const ProgressCallback& progress, const CompleteCallback& complete);

// Everything a run owns, released innermost first on every path out.
class ExportRun {
 public:
  ExportRun(const RunSettings& settings, const std::vector<std::string>& cookies);

  const RunSettings& settings() const { return m_settings; }
  Progress& progress() { return m_progress; }
  ExportSummary& summary() { return m_settings.summary ? *m_settings.summary : m_summary; }
  StatusReporter& status() { return m_status; }

  // The pause before every request of the run but the first (from the end of the answer
  // before), a GET, the body as UTF-8 text
  // whatever the status but a server error (5xx, 429), within the page limit.
  std::string fetchPage(const std::string& url);
  // The same pacing, the body streamed to sink as it arrives, within the image limit;
  // checkAnnounced may refuse the length the body announces before any of it comes.
  void download(const std::string& url, const std::function<void(std::string_view)>& sink,
                const std::function<void(std::uint64_t)>& checkAnnounced = {});

  // Takes the run's stamp and creates its export document (empty) under it, exclusively: a
  // stamp whose document exists (a run started in the same second, the earlier run resumed
  // beside this one) is passed over for the next second, so that no earlier document is ever
  // replaced. The stamp is taken once.
  File createDocument();
  const std::string& stamp() const { return m_stamp; }
  std::filesystem::path documentPath() const;
  std::filesystem::path imageFolder() const;
  std::filesystem::path journalPath() const;
  // The image folder, created and locked by the first call and held until the run ends.
  const StagingFolder& imageStaging();

  // The earlier run when resuming, else nullptr.
  const ResumeSource* resumeSource() const { return m_resume ? &*m_resume : nullptr; }
  // The journal beside the document: created once the document is, starting with all that the
  // earlier run's journal holds when resuming, then one record appended per unit read from the
  // site and per image stored, removed when the run is complete. Phases run on their own
  // (benchmarks) keep none. A unit read from the site is synced to disk at once; a reused image,
  // whose loss costs no request, goes with the next sync.
  void openJournal();
  void record(const JournalRecord& record, bool reused);
  // Once the document is closed: the folders naming the document and the images go to disk, and
  // only then the journal is removed, so that a power loss leaves a complete export or one that
  // can be resumed.
  void finishOutputs();
  // Removes the document and the journal this run created, quietly: for a run that could not
  // begin them.
  void discardOutputs();
  // An entry or album taken from the earlier run, read from the site by the run of readBy.
  void noteReused(const std::string& readBy);

 private:
  void pace();
  // Every request of the run goes through here: paced, timed and counted.
  void request(RequestKind kind, const std::function<void()>& send);
  // Sleeps until wakeAt unless a stop is asked for first.
  void sleepUntil(std::chrono::steady_clock::time_point wakeAt);

  RunSettings m_settings;
  std::optional<ResumeSource> m_resume;
  HttpClient m_client;
  Progress m_progress;
  StatusReporter m_status;
  ExportSummary m_summary;
  std::string m_stamp;
  std::optional<StagingFolder> m_imageStaging;
  std::optional<JournalFile> m_journal;
  // Empty before the first request, which goes without a pause.
  std::optional<std::chrono::steady_clock::time_point> m_lastAnswerEnd;
};

// Reads pages first, first + 1, ... up to 100 until readPage says a page yielded nothing.
void pageThrough(int first, const std::function<bool(int page)>& readPage);

// One whole export with the program's settings (environment and defaults), writing into the
// output folder they choose. userAgent is sent unless MIREBAY_USER_AGENT says otherwise.
ExportSummary runExport(const std::vector<std::string>& cookies, const ProgressCallback& progress,
                        const CompleteCallback& complete, std::stop_token stop = {},
                        ExportSummary* summary = nullptr, const std::string& userAgent = {},
                        StatusCallback onStatus = {}, const std::filesystem::path& resumeFrom = {});

}  // namespace mirebay
