// Downloads one large image from a loopback site through the run's image download and compares
// its throughput with curl -o on the same URL; prints the process's peak memory.
// Usage: image_download_bench [megabytes=256]
#include <httplib.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "fake_sns.h"
#include "run/diary_listing.h"
#include "run/export_run_state.h"
#include "run/image_download.h"
#include "temp_dir.h"

using namespace mirebay;
using namespace mirebay::test;

namespace {

// ru_maxrss is the process's peak resident set, in KiB on Linux. A peak never falls, so the
// readings before and after bracket the download.
long peakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

double seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  // A missing argument gives 256. size is in bytes, e.g. 256 << 20 = 268,435,456.
  const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 256;
  const std::size_t size = megabytes << 20;

  // The body is generated as it is sent, so the server holds no copy of it.
  FakeSns sns;
  sns.setHandler("/sns/img.php?filename=big.jpg&m=pc",
                 [size](const httplib::Request&, httplib::Response& response) {
                   response.set_content_provider(
                       size, "image/jpeg",
                       [size](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                         static const std::string chunk(65536, 'x');
                         // Each call writes at most 64 KiB, and never past size: with 100 bytes
                         // left, a request for 64 KiB writes 100.
                         sink.write(chunk.data(), std::min({length, chunk.size(), size - offset}));
                         return true;
                       });
                 });
  const std::string url = sns.baseUrl() + "img.php?filename=big.jpg&m=pc";

  TempDir output;
  const long before = peakKiB();
  // A pause of 0 ms, so no pacing between requests slows the download.
  ExportRun run({sns.baseUrl(), output.path(), std::chrono::milliseconds(0)}, {"PHPSESSID=b"});
  const File document = run.createOutputs();
  auto start = std::chrono::steady_clock::now();
  downloadImages(run, {url});
  const double ours = seconds(start);
  const long peak = peakKiB();
  // The image is stored under the name from the URL's filename parameter.
  const auto stored = std::filesystem::file_size(run.imageFolder() / "big.jpg");

  const std::string curlFile = (output.path() / "curl.jpg").string();
  const std::string command = "curl -s -o '" + curlFile + "' '" + url + "'";
  start = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  const double curl = seconds(start);

  std::printf("image: %zu MiB, stored %ju bytes\n", megabytes, static_cast<std::uintmax_t>(stored));
  std::printf("DownloadImages: %.3f s, %.1f MiB/s\n", ours, megabytes / ours);
  std::printf("curl -o:        %.3f s, %.1f MiB/s (exit %d)\n", curl, megabytes / curl, status);
  // curl's time over ours: 1.0 means equal speed, and 0.5 means ours took twice as long.
  std::printf("throughput ratio: %.2f (target >= 0.5)\n", curl / ours);
  std::printf("peak memory: %.1f MiB (before the download %.1f MiB; target < 64 MiB)\n",
              peak / 1024.0, before / 1024.0);
  // Only the stored size decides the exit status; the printed targets are not enforced.
  return stored == size ? 0 : 1;
}
