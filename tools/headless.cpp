// Runs one export without the window: the cookie string comes on standard input (never on the
// command line, where other users could read it).
#include <iostream>
#include <iterator>
#include <string>

#include "Settings.h"
#include "UCommon.h"

int main() {
  try {
    mirebay::LoadSettings();  // a malformed base URL is refused before anything runs
    const std::string cookieString{std::istreambuf_iterator<char>(std::cin),
                                   std::istreambuf_iterator<char>()};
    const mirebay::TStringList cookies = mirebay::FilterSessionCookies(cookieString);
    if (cookies.size() != 3)
      std::cerr << "warning: " << cookies.size()
                << " session cookies found on standard input, expected 3 (authchallenge, "
                   "PHPSESSID, snsip)\n";
    bool complete = false;
    mirebay::RunExport(
        cookies,
        [](std::int32_t APosition, std::int32_t AMaximum) {
          std::cerr << "progress " << APosition << '/' << AMaximum << '\n';
        },
        [&complete] { complete = true; });
    if (!complete) throw mirebay::TExportError("the run ended without completing");
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "error: " << error.what() << '\n';
    return 1;
  }
}
