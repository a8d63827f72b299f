#include "hidden_typing.h"

#include <termios.h>
#include <unistd.h>

#include <atomic>

namespace mirebay {

namespace {

// One terminal, one saved setting: the program hides typing at most once at a time.
termios g_saved{};
std::atomic<bool> g_hidden{false};

}  // namespace

HiddenTyping::HiddenTyping() {
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &g_saved) != 0) return;
  termios hidden = g_saved;
  hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  hidden.c_lflag |= ECHONL;
  if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden) == 0) g_hidden = true;
}

HiddenTyping::~HiddenTyping() {
  restoreTyping();
}

void restoreTyping() {
  if (g_hidden.exchange(false)) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
}

}  // namespace mirebay
