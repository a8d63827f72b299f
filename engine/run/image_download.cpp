#include "run/image_download.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "document/image_names.h"
#include "document/journal_records.h"
#include "io/file_reuse.h"
#include "io/staged_file.h"
#include "model/export_error.h"
#include "model/links.h"
#include "pages/image_answer.h"
#include "pages/sign_in_page.h"
#include "run/disk_reserve.h"
#include "run/export_run_state.h"
#include "text/message_text.h"
#include "text/utf8.h"

namespace mirebay {

namespace {

constexpr std::size_t kImageBufferSize = 32768;

// The image's name in the run's register, refused unless it names a plain file inside the image
// folder.
std::string imageFileName(ExportRun& run, const std::string& url) {
  std::string name = run.imageNames().nameFor(url);
  if (const char* problem = imageNameProblem(name))
    throw ExportError("image URL " + forMessage(url) +
                      " has no usable file name: " + std::string(problem));
  return name;
}

}  // namespace

namespace {

constexpr std::size_t kHeadSize = 64 * 1024;

// An image answered with the site's sign-in page: markup first, holding a password input.
bool isSignInPage(std::string_view head) {
  const std::size_t start = head.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
  if (start == std::string_view::npos || head[start] != '<') return false;
  return holdsSignInForm(decodeUtf8(head));
}

// Refuses an answer that is no image before anything is stored under its name. The sign-in
// page, or a page an image of the SNS was sent to outside it, means the session has expired.
// Any other page sent as a success (an error page sent with 200, a script's warning) is a
// failure a later run may not meet. An error status's body is stored as the site sent it.
void checkImageAnswer(ExportRun& run, const std::string& url, const std::string& name,
                      const ResponseHead& answer, std::string_view head) {
  if (isSignInPage(head)) throw SignedOut(url);
  if (answer.status < 200 || answer.status > 299) return;
  const std::string page = pageInPlaceOfImage(answer.contentType, head);
  if (page.empty()) return;
  const std::string& base = run.settings().snsBaseUrl;
  if (isUnderBase(url, base) && !isUnderBase(answer.url, base)) throw SignedOut(url);
  const std::string type = answer.contentType.empty()
                               ? "no Content-Type"
                               : "Content-Type \"" + forMessage(answer.contentType) + "\"";
  throw ExportError("GET " + forMessage(url) + " gave no image: the answer was " + page +
                        " (status " + std::to_string(answer.status) + ", " + type +
                        "); nothing was stored as " + forMessage(name),
                    FailureKind::IncompletePage);
}

// Copies an earlier file through store, as a download would store it; false when its bytes are
// not the ones recorded (changed or damaged since), so that the image is read again. A stop asked
// for is honoured before the copy and within it, as the pause does before a request.
bool copyEarlier(const std::stop_token& stop, const ResumeSource::StoredImage& stored,
                 const std::function<void(std::string_view)>& store, const JournalImage& copied) {
  if (stop.stop_requested()) throw RunStopped();
  readInPieces(stored.file, store, stop);
  return copied.size == stored.size && copied.crc32 == stored.crc32;
}

}  // namespace

void downloadImages(ExportRun& run, const std::vector<std::string>& imageUrls) {
  const std::filesystem::path imageFolder = run.imageStaging().path();

  const ResumeSource* earlier = run.resumeSource();
  for (const std::string& url : imageUrls) {
    const std::string name = imageFileName(run, url);
    // The body goes to a staged file of its own: a file under the image's name is always
    // complete, and a failed download touches no other file.
    std::optional<StagedFile> staged;
    std::optional<DiskReserve> reserve;
    JournalImage recorded;
    auto restart = [&] {
      staged.emplace(run.imageStaging(), kImageBufferSize);
      reserve.emplace(run.settings(), imageFolder, name);
      recorded = {url, name, 0, 0};
    };
    auto store = [&](std::string_view piece) {
      reserve->write(piece.size());
      staged->write(piece);
      recorded.size += piece.size();
      recorded.crc32 = updateCrc32(*recorded.crc32, piece);
    };
    bool reused = false;
    for (const ResumeSource::StoredImage& stored :
         earlier ? earlier->storedImages(url) : std::vector<ResumeSource::StoredImage>{}) {
      restart();
      reserve->announced(stored.size);
      if ((reused = copyEarlier(run.settings().stop, stored, store, recorded))) break;
    }
    if (!reused) {
      restart();
      std::string head;  // enough of the body to tell a page from an image
      const ResponseHead answer = run.download(
          url,
          [&](std::string_view piece) {
            if (head.size() < kHeadSize) head.append(piece.substr(0, kHeadSize - head.size()));
            store(piece);
          },
          [&](std::uint64_t length) { reserve->announced(length); });
      checkImageAnswer(run, url, name, answer, head);
    }
    staged->commit(imageFolder / name);
    run.record(recorded, reused);
    ++run.summary().imagesStored;
    if (reused) ++run.summary().reusedImages;
    run.progress().itemDone(0, reused);
  }
}

}  // namespace mirebay
