/*
 * Drives one export run. A TExportRun holds the settings, the HTTP client with its cookies, the
 * progress and the stamp that names the output, and it spaces every request after the first by the
 * configured pause. RunExport reads the diary listing, takes the stamp, then streams one document
 * with an "entries" array followed by an "albums" array. Diary images are downloaded between the
 * two arrays, and album images after the document is closed. The stamp must be taken before
 * DocumentPath or ImageFolder is used.
 */
#include "ExportRun.h"

#include <thread>

#include "Phases.h"
#include "Settings.h"
#include "Utf8.h"

namespace mirebay {

TExportRun::TExportRun(const TRunSettings& ASettings, const TStringList& ACookies)
    : FSettings(ASettings), FClient(URLHost(ASettings.SnsBaseURL), ACookies) {}

void TExportRun::Pace() {
  // The first request of a run goes out at once; with the default 500 ms, each later request waits
  // 500 ms before it is sent.
  if (!FFirstRequest) std::this_thread::sleep_for(FSettings.Pause);
  FFirstRequest = false;
}

std::string TExportRun::FetchPage(const std::string& AURL) {
  Pace();
  return DecodeUtf8(FClient.Get(AURL));
}

void TExportRun::Download(const std::string& AURL,
                          const std::function<void(std::string_view)>& ASink) {
  Pace();
  FClient.Get(AURL, ASink);
}

void TExportRun::TakeStamp() {
  FStamp = MakeStamp();
}

std::filesystem::path TExportRun::DocumentPath() const {
  return FSettings.OutputFolder / ("tavsns_" + FStamp + ".txt");
}

std::filesystem::path TExportRun::ImageFolder() const {
  return FSettings.OutputFolder / FStamp;
}

void PageThrough(int AFirst, const std::function<bool(int APage)>& AReadPage) {
  // Page 100 is the last one read; when AFirst is above 100, no page is read at all.
  for (int page = AFirst; page <= 100; ++page)
    if (!AReadPage(page)) break;
}

void RunExport(const TRunSettings& ASettings, const TStringList& ACookies,
               const TProgressProc& AProgress, const TCompleteProc& AComplete) {
  {
    TExportRun run(ASettings, ACookies);
    const TStringList editLinks = ReadDiaryListing(run, AProgress);

    run.TakeStamp();
    // Buffer size 0 means every piece the writer emits reaches the operating system at once.
    TFile document(run.DocumentPath(), 0);
    // Declared after the file so that on a failure it ends every open bracket and closes the
    // file before anything else is released.
    TJsonWriter writer(document);
    writer.WriteStartObject();
    writer.WritePropertyName("entries");
    writer.WriteStartArray();
    TStringList diaryImageURLs;
    ExportEntries(run, writer, editLinks, diaryImageURLs);
    writer.WriteEndArray();

    DownloadImages(run, diaryImageURLs);

    const TStringList albumLinks = ReadAlbumLinks(run);
    writer.WritePropertyName("albums");
    writer.WriteStartArray();
    TStringList albumImageURLs;
    ExportAlbums(run, writer, albumLinks, albumImageURLs);
    writer.WriteEndArray();
    writer.WriteEndObject();
    writer.Close();

    // Album images come after writer.Close, so they are fetched only once the document has been
    // written out completely.
    DownloadImages(run, albumImageURLs);
  }
  // Runs only after the block has released the writer, the file and the run, and is skipped when
  // any step throws.
  if (AComplete) AComplete();
}

void RunExport(const TStringList& ACookies, const TProgressProc& AProgress,
               const TCompleteProc& AComplete) {
  const TSettings settings = LoadSettings();
  RunExport(TRunSettings{settings.SnsBaseURL, ExecutableFolder()}, ACookies, AProgress, AComplete);
}

}  // namespace mirebay
