// A run for the crash tests that kills itself (SIGKILL) once its N-th file call has returned,
// telling each call on standard output as it goes: so a test can cut a run between any two
// calls of its start. Arguments: SNS base URL, output folder, document to resume from ("" for
// none), N. Built for the tests only.
#include <signal.h>

#include <chrono>
#include <exception>
#include <iostream>
#include <string>

#include "io/file_descriptor.h"
#include "run/export_run.h"

int main(int argc, char** argv) {
  using namespace mirebay;
  if (argc != 5) {
    std::cerr << "usage: killed_run BASE_URL FOLDER RESUME_FROM N\n";
    return 2;
  }
  RunSettings settings{argv[1], argv[2], std::chrono::milliseconds(1)};
  settings.resumeFrom = argv[3];
  const long killAt = std::stol(argv[4]);
  long calls = 0;
  watchFileCalls([&](std::string_view call, const std::filesystem::path& path, auto) {
    std::cout << call << ' ' << path.string() << std::endl;
    if (++calls == killAt) ::raise(SIGKILL);
  });
  try {
    runExport(settings, {"PHPSESSID=p"});
  } catch (const std::exception& error) {
    std::cerr << "error: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
