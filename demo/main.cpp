// Serves the demo SNS site until SIGINT or SIGTERM. The first line on standard output is the port,
// so a script can start the site on a free port and read where it listens.
#include <signal.h>

#include <charconv>
#include <cstring>
#include <exception>
#include <iostream>
#include <string_view>

#include "demo_site.h"

int main(int argc, char** argv) {
  int port = 0;
  if (argc > 2 || (argc == 2 && std::string_view(argv[1]).empty())) {
    std::cerr << "usage: " << argv[0] << " [PORT]   (no PORT: any free port)\n";
    return 2;
  }
  if (argc == 2) {
    const std::string_view text = argv[1];
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535) {
      std::cerr << "error: PORT must be a number from 0 to 65535, not \"" << text << "\"\n";
      return 2;
    }
  }

  // Blocked before the server's threads start, so they inherit the mask and only sigwait below
  // receives the signals.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  try {
    mirebay::demo::DemoSite site(port);
    std::cout << site.port() << std::endl;
    std::cerr << "Demo SNS site: portal " << site.portalUrl() << ", SNS " << site.baseUrl() << "\n";
    int received = 0;
    sigwait(&stopSignals, &received);
    std::cerr << "Demo SNS site: stopping (" << strsignal(received) << ")\n";
  } catch (const std::exception& error) {
    std::cerr << "error: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
