// Runs one export without the window: the cookie string comes on standard input (never on the
// command line, where other users could read it).
#include <iostream>
#include <iterator>
#include <string>

#include "io/settings.h"
#include "model/export_error.h"
#include "model/records.h"
#include "model/session_cookies.h"
#include "run/export_run.h"

int main() {
  try {
    mirebay::loadSettings();  // a malformed base URL is refused before anything runs
    const std::string cookieString{std::istreambuf_iterator<char>(std::cin),
                                   std::istreambuf_iterator<char>()};
    const std::vector<std::string> cookies = mirebay::filterSessionCookies(cookieString);
    if (cookies.size() != 3)
      std::cerr << "warning: " << cookies.size()
                << " session cookies found on standard input, expected 3 (authchallenge, "
                   "PHPSESSID, snsip)\n";
    bool complete = false;
    mirebay::runExport(
        cookies,
        [](std::int32_t position, std::int32_t maximum) {
          std::cerr << "progress " << position << '/' << maximum << '\n';
        },
        [&complete] { complete = true; });
    if (!complete) throw mirebay::ExportError("the run ended without completing");
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "error: " << error.what() << '\n';
    return 1;
  }
}
