// Closes a program's windows the way a window manager does: a WM_DELETE_WINDOW client message.
// Usage: wm_close TITLE main|box|list
//   main  the top-level windows titled TITLE that are no dialog of another window
//   box   the dialogs titled TITLE (WM_TRANSIENT_FOR set)
//   list  prints "main" or "box" for each visible window titled TITLE, sends nothing
// Exits 0 when a window matched, 1 when none did, 2 on a usage error or no display.
#include <cstdio>
#include <cstring>
#include <string>

#include "x11_windows.h"

using mirebay::test::XConnection;

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[2], "main") != 0 && std::strcmp(argv[2], "box") != 0 &&
                    std::strcmp(argv[2], "list") != 0)) {
    std::fprintf(stderr, "usage: wm_close TITLE main|box|list\n");
    return 2;
  }
  const std::string title = argv[1];
  const std::string mode = argv[2];
  const XConnection x;
  if (!x.connected()) {
    std::fprintf(stderr, "wm_close: cannot open the display\n");
    return 2;
  }
  const xcb_atom_t protocols = x.atom("WM_PROTOCOLS");
  const xcb_atom_t deleteWindow = x.atom("WM_DELETE_WINDOW");
  int matched = 0;
  for (const xcb_window_t window : x.stacking()) {
    if (x.title(window) != title || !x.viewable(window)) continue;
    const bool box = x.transientFor(window) != XCB_WINDOW_NONE;
    if (mode == "list") {
      std::puts(box ? "box" : "main");
      ++matched;
      continue;
    }
    if (box != (mode == "box")) continue;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = protocols;
    event.data.data32[0] = deleteWindow;
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(x.get(), 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&event));
    ++matched;
  }
  // A round trip before leaving: the server drops what is still unread of a connection that
  // has hung up, so without it the messages are lost whenever the server is busy.
  x.sync();
  return matched > 0 ? 0 : 1;
}
