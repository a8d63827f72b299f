/*
 * Helpers for tests that run an export against the fake site: they build the run's settings, run
 * it with the recording observer, and find the document and image folder it wrote in the output
 * folder.
 */
#include "run_fixture.h"

#include <time.h>

#include <stdexcept>

#include "run/export_run.h"

namespace mirebay::test {

std::string RunFixture::target(const std::string& url) const {
  const std::string origin = sns.origin();
  if (url.rfind(origin, 0) != 0) throw std::runtime_error("not on the fake site: " + url);
  return url.substr(origin.size());
}

RunSettings RunFixture::settings() const {
  RunSettings settings{base(), output.path(), pause};
  // tune runs last, so it can change anything set above.
  if (tune) tune(settings);
  return settings;
}

void RunFixture::scriptEmptySite() {
  sns.setPage("/sns/?m=pc&a=page_fh_diary_list", diaryListPage({}));
}

void RunFixture::run(const std::vector<std::string>& cookies) {
  // completed stays false if runExport throws.
  completed = false;
  runExport(settings(), cookies, &observed);
  completed = true;
}

std::vector<int> RunFixture::reportedPositions() const {
  std::vector<int> positions;
  for (auto [position, maximum] : observed.positions) positions.push_back(position);
  return positions;
}

std::filesystem::path RunFixture::documentPath() const {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(output.path()))
    if (entry.path().filename().string().rfind("tavsns_", 0) == 0 &&
        entry.path().extension() == ".txt")
      found.push_back(entry.path());
  // Exactly one tavsns_*.txt file must be there; none or several throws.
  if (found.size() != 1)
    throw std::runtime_error("expected one export document, found " + std::to_string(found.size()));
  return found.front();
}

std::string RunFixture::documentText() const {
  return readFileBytes(documentPath());
}

std::filesystem::path RunFixture::imageFolder() const {
  std::string name = documentPath().stem().string();  // tavsns_<stamp>
  // Drops the 7 characters of "tavsns_", leaving the stamp as the folder's name.
  return output.path() / name.substr(7);
}

std::vector<std::string> stampsAroundNow() {
  std::vector<std::string> stamps;
  const time_t now = time(nullptr);
  // Eleven stamps, from two seconds before now to eight after, each formatted as "%Y%m%d_%H%M%S"
  // in local time.
  for (time_t t = now - 2; t <= now + 8; ++t) {
    tm local{};
    localtime_r(&t, &local);
    char stamp[32];
    strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &local);
    stamps.emplace_back(stamp);
  }
  return stamps;
}

}  // namespace mirebay::test
