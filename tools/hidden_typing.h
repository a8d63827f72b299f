#pragma once

namespace mirebay {

// While alive, a terminal on standard input does not echo what is typed or pasted (a newline
// still shows, so the person sees the input was taken). Nothing happens when standard input is
// not a terminal. The setting is put back by the destructor, or by restoreTyping() on a way out
// that skips destructors.
class HiddenTyping {
 public:
  HiddenTyping();
  ~HiddenTyping();
  HiddenTyping(const HiddenTyping&) = delete;
  HiddenTyping& operator=(const HiddenTyping&) = delete;
};

// Puts the terminal's echo back if a HiddenTyping turned it off; safe to call from any thread
// and more than once.
void restoreTyping();

}  // namespace mirebay
