#include "run/export_run_state.h"

#include <condition_variable>
#include <mutex>

#include "document/document_names.h"
#include "io/file_descriptor.h"
#include "io/file_system.h"
#include "io/local_time.h"
#include "model/export_error.h"
#include "model/links.h"
#include "pages/sign_in_page.h"
#include "pages/whole_page.h"
#include "text/message_text.h"
#include "text/page_decoder.h"
#include "text/url_parts.h"

namespace mirebay {

namespace {

// The earlier run's journal is read before the first request, so a wrong one ends the run at
// once.
std::optional<ResumeSource> loadResumeSource(const RunSettings& settings) {
  if (settings.resumeFrom.empty()) return std::nullopt;
  return ResumeSource(settings.resumeFrom, settings.snsBaseUrl);
}

}  // namespace

ExportRun::ExportRun(const RunSettings& settings, const std::vector<std::string>& cookies,
                     RunObserver* observer)
    : m_settings(settings),
      m_resume(loadResumeSource(settings)),
      m_client(urlHost(settings.snsBaseUrl), cookies,
               {settings.limits, settings.userAgent, settings.stop}),
      m_progress(settings.pause, observer) {}

void ExportRun::sleepUntil(std::chrono::steady_clock::time_point wakeAt) {
  std::mutex mutex;
  std::condition_variable_any wake;
  std::unique_lock lock(mutex);
  wake.wait_until(lock, m_settings.stop, wakeAt, [] { return false; });
}

void ExportRun::pace() {
  // Counted from the end of the last answer, so that reading it, writing the document and
  // syncing the files happen within the pause instead of before it.
  if (m_lastAnswerEnd) sleepUntil(*m_lastAnswerEnd + m_settings.pause);
  if (m_settings.stop.stop_requested()) throw RunStopped();
}

void ExportRun::request(RequestKind kind, const std::function<void()>& send) {
  pace();
  const auto start = std::chrono::steady_clock::now();
  send();
  m_lastAnswerEnd = std::chrono::steady_clock::now();
  m_progress.requestMade(kind, *m_lastAnswerEnd - start);
}

std::string ExportRun::fetchPage(const std::string& url) {
  // Decoded as it arrives, in the encoding the answer declares: the raw body is never held whole
  // beside its text.
  PageDecoder decoder(m_settings.limits.maxPageBytes, [this] { return m_client.contentType(); });
  const auto check = [&](const std::string& problem) {
    if (!problem.empty()) throw ExportError("GET " + forMessage(url) + " failed: " + problem);
  };
  request(RequestKind::Page, [&] {
    m_client.get(url, [&](std::string_view piece) { check(decoder.append(piece)); },
                 {m_settings.limits.maxPageBytes, "page", m_settings.limits.maxPageTime});
  });
  check(decoder.finish());
  std::string text = decoder.take();
  // A page of the SNS answered by a redirect out of it or by the sign-in form: signed out.
  const std::string& base = m_settings.snsBaseUrl;
  if (isUnderBase(url, base) &&
      (!isUnderBase(m_client.effectiveUrl(), base) || holdsSignInForm(text)))
    throw SignedOut(url);
  requireWholePage(url, text);
  return text;
}

ResponseHead ExportRun::download(const std::string& url,
                                 const std::function<void(std::string_view)>& sink,
                                 const std::function<void(std::uint64_t)>& checkAnnounced) {
  ResponseHead head;
  request(RequestKind::Image, [&] {
    head = m_client.get(
        url, sink,
        {m_settings.limits.maxImageBytes, "image", m_settings.limits.maxImageTime, checkAnnounced});
  });
  return head;
}

File ExportRun::createOutputs() {
  std::string taken;
  for (;;) {
    m_stamp = makeStamp();
    if (m_stamp != taken) {
      if (std::optional<File> document = createOutputsUnderStamp()) return std::move(*document);
      taken = m_stamp;
    }
    sleepUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(50));
    if (m_settings.stop.stop_requested()) throw RunStopped();
  }
}

std::optional<File> ExportRun::createOutputsUnderStamp() {
  if (isNameTaken(documentPath())) return std::nullopt;
  const std::filesystem::path folder = m_settings.outputFolder;
  std::optional<JournalFile> journal =
      JournalFile::create(journalPath(), stagedJournalPath(folder, m_stamp), journalOpening());
  if (!journal) return std::nullopt;
  try {
    if (std::optional<File> document = File::createNew(documentPath(), 0)) {
      m_journal.emplace(std::move(*journal));
      return document;
    }
  } catch (...) {
    journal->remove();
    throw;
  }
  // Taken since it was looked at: by a run of a version that makes the document first.
  journal->remove();
  return std::nullopt;
}

std::string ExportRun::journalOpening() const {
  std::string start = journalStart(m_settings.snsBaseUrl);
  // All the earlier run recorded goes first, synced with the start: a resumed run cut at any
  // point leaves a journal that spares every request the earlier ones spared.
  if (m_resume)
    for (const JournalRecord& carried : m_resume->carriedRecords(m_settings.outputFolder))
      start += encodeJournalRecord(carried);
  return start;
}

std::filesystem::path ExportRun::documentPath() const {
  return mirebay::documentPath(m_settings.outputFolder, m_stamp);
}

std::filesystem::path ExportRun::imageFolder() const {
  return imageFolderPath(m_settings.outputFolder, m_stamp);
}

std::filesystem::path ExportRun::journalPath() const {
  return mirebay::journalPath(m_settings.outputFolder, m_stamp);
}

void ExportRun::record(const JournalRecord& record, bool reused) {
  if (m_journal) m_journal->append(encodeJournalRecord(record), !reused);
}

void ExportRun::noteReused(const std::string& readBy) {
  ExportSummary& counts = summary();
  if (counts.oldestReused.empty() || readBy < counts.oldestReused) counts.oldestReused = readBy;
  if (readBy > counts.newestReused) counts.newestReused = readBy;
}

const StagingFolder& ExportRun::imageStaging() {
  if (!m_imageStaging) m_imageStaging.emplace(imageFolder());
  return *m_imageStaging;
}

void ExportRun::settleOutputs() {
  imageStaging();
  openFolder(m_settings.outputFolder).sync();
}

void ExportRun::discardOutputs() {
  if (m_imageStaging) {
    m_imageStaging.reset();
    removeQuietly(imageFolder());
  }
  if (m_journal) {
    m_journal.reset();
    removeQuietly(journalPath());
  }
  removeQuietly(documentPath());
}

void ExportRun::finishOutputs() {
  if (m_imageStaging) m_imageStaging->sync();
  openFolder(m_settings.outputFolder).sync();
  if (m_journal) m_journal->remove();
}

}  // namespace mirebay
