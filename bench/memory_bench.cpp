// Peak memory of the headless runner against hostile servers, measured from outside: the runner
// runs as a child process and the kernel's account of its peak resident set (wait4) is printed.
// The cases: an endless page, a gzip bomb page (4 MB unpacking to 4 GiB), a page of invalid
// UTF-8 just under the page limit (the largest a page can grow to in decoding), an endless image
// and a gzip bomb image (each stores up to the image limit in a temporary folder first).
// Usage: memory_bench
#include <httplib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>

#include "fake_sns.h"
#include "site_pages.h"
#include "temp_dir.h"

using namespace mirebay::test;

namespace {

const std::string kDiaryList = "/sns/?m=pc&a=page_fh_diary_list";

// gzip data unpacking to size zero bytes, made piece by piece.
std::string gzipBomb(std::uint64_t size) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2 failed");
  std::string zeros(1 << 20, '\0');
  std::string out;
  std::string buffer(1 << 16, '\0');
  for (std::uint64_t done = 0; done <= size;) {
    const bool last = done == size;
    stream.next_in = reinterpret_cast<Bytef*>(zeros.data());
    stream.avail_in =
        last ? 0 : static_cast<uInt>(std::min<std::uint64_t>(zeros.size(), size - done));
    done += stream.avail_in;
    do {
      stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
      stream.avail_out = static_cast<uInt>(buffer.size());
      deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
      out.append(buffer.data(), buffer.size() - stream.avail_out);
    } while (stream.avail_out == 0);
    if (last) break;
  }
  deflateEnd(&stream);
  return out;
}

struct Outcome {
  long peakKiB;
  double seconds;
  int exitStatus;
  std::string line;
};

// Runs a copy of the headless runner, in a folder of its own, against baseUrl.
Outcome runHeadless(const std::string& baseUrl) {
  TempDir folder;
  const std::filesystem::path runner = folder.path() / "mirebay-headless";
  std::filesystem::copy_file(MIREBAY_HEADLESS_PATH, runner);
  writeFileBytes(folder.path() / "cookies.txt", "authchallenge=a; PHPSESSID=b; snsip=c");
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    if (chdir(folder.path().c_str()) != 0) _exit(127);
    setenv("MIREBAY_SNS_BASE_URL", baseUrl.c_str(), 1);
    if (!freopen("cookies.txt", "r", stdin) || !freopen("output.txt", "w", stdout) ||
        !freopen("errors.txt", "w", stderr))
      _exit(127);
    execl("./mirebay-headless", "mirebay-headless", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) < 0) throw std::runtime_error("wait4 failed");
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The error line when there is one, else the last line.
  std::string errors = readFileBytes(folder.path() / "errors.txt");
  while (!errors.empty() && errors.back() == '\n') errors.pop_back();
  const std::size_t error = errors.rfind("error: ");
  const std::size_t from = error != std::string::npos ? error : errors.rfind('\n') + 1;
  const std::string lastLine = errors.substr(from, errors.find('\n', from) - from);
  return {usage.ru_maxrss, seconds, WIFEXITED(status) ? WEXITSTATUS(status) : -1, lastLine};
}

void report(const char* name, const Outcome& outcome) {
  std::printf("%-46s peak RSS %7.1f MB  %6.1f s  exit %d  %s\n", name, outcome.peakKiB / 1024.0,
              outcome.seconds, outcome.exitStatus, outcome.line.substr(0, 130).c_str());
  std::fflush(stdout);
}

// One diary entry whose edit page links image, so that the image is downloaded.
void scriptEntryWithImage(FakeSns& sns) {
  sns.setPage(kDiaryList, diaryListPage({"./?m=pc&amp;a=page_fh_diary_list&amp;ym=1"}));
  sns.setPage("/sns/?m=pc&a=page_fh_diary_list&ym=1&page=1",
              monthPage({"./?m=pc&amp;a=page_h_diary_edit&amp;id=1"}));
  sns.setPage("/sns/?m=pc&a=page_h_diary_edit&id=1",
              editPage({.imageLinks = {"./img.php?filename=big.jpg&amp;m=pc"}}));
  sns.setPage("/sns/?m=pc&a=page_fh_diary&id=1", viewPage("2012年<br />5月6日<br />21:30"));
}

}  // namespace

int main() {
  try {
    const std::string bomb = gzipBomb(std::uint64_t{4} << 30);
    std::printf(
        "gzip bomb: %.1f MB unpacking to 4096 MiB; the runner's default limits: pages "
        "64 MiB, images 2048 MiB\n",
        bomb.size() / 1e6);
    std::fflush(stdout);  // before a child copies the buffer
    {
      FakeSns sns;
      sns.setEndless(kDiaryList, std::string(1 << 16, 'a'));
      report("endless page", runHeadless(sns.baseUrl()));
    }
    {
      FakeSns sns;
      sns.setHandler(kDiaryList, [&bomb](const httplib::Request&, httplib::Response& response) {
        response.set_header("Content-Encoding", "gzip");
        response.set_content(bomb, "application/octet-stream");
      });
      report("gzip bomb page", runHeadless(sns.baseUrl()));
    }
    {
      FakeSns sns;
      std::string invalid((64 << 20) - 1, '\xFF');
      sns.setPage(kDiaryList, invalid, 200, "application/octet-stream");
      invalid.clear();
      invalid.shrink_to_fit();
      report("page of invalid UTF-8 just under 64 MiB", runHeadless(sns.baseUrl()));
    }
    {
      FakeSns sns;
      scriptEntryWithImage(sns);
      sns.setEndless("/sns/img.php?filename=big.jpg&m=pc", std::string(1 << 16, 'i'), "image/jpeg");
      report("endless image", runHeadless(sns.baseUrl()));
    }
    {
      FakeSns sns;
      scriptEntryWithImage(sns);
      sns.setHandler("/sns/img.php?filename=big.jpg&m=pc",
                     [&bomb](const httplib::Request&, httplib::Response& response) {
                       response.set_header("Content-Encoding", "gzip");
                       response.set_content(bomb, "image/jpeg");
                     });
      report("gzip bomb image", runHeadless(sns.baseUrl()));
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "memory_bench: %s\n", error.what());
    return 1;
  }
  return 0;
}
