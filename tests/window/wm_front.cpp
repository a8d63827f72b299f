// Tells whether a program's dialog is where a person needs it, as the window manager has it: a
// dialog of the program's main window, above it and focused.
// Usage: wm_front TITLE BOX_TITLE
//   TITLE      the main window's title
//   BOX_TITLE  the title of the dialog (a window with WM_TRANSIENT_FOR set)
// Prints what it found. Exits 0 when the dialog belongs to the main window that is shown now,
// is above it and is the active window; 1 when not; 2 on a usage error or no display.
#include <algorithm>
#include <cstdio>
#include <string>

#include "x11_windows.h"

using mirebay::test::XConnection;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: wm_front TITLE BOX_TITLE\n");
    return 2;
  }
  const std::string title = argv[1];
  const std::string boxTitle = argv[2];
  const XConnection x;
  if (!x.connected()) {
    std::fprintf(stderr, "wm_front: cannot open the display\n");
    return 2;
  }
  const std::vector<xcb_window_t> stacking = x.stacking();
  xcb_window_t main = XCB_WINDOW_NONE;
  xcb_window_t box = XCB_WINDOW_NONE;
  for (const xcb_window_t window : stacking) {
    if (!x.viewable(window)) continue;
    const bool dialog = x.transientFor(window) != XCB_WINDOW_NONE;
    if (!dialog && x.title(window) == title) main = window;
    if (dialog && x.title(window) == boxTitle) box = window;
  }
  if (main == XCB_WINDOW_NONE || box == XCB_WINDOW_NONE) {
    std::printf("%s\n", main == XCB_WINDOW_NONE ? "no main window" : "no dialog");
    return 1;
  }
  const auto position = [&](xcb_window_t window) {
    return std::find(stacking.begin(), stacking.end(), window) - stacking.begin();
  };
  const xcb_window_t owner = x.transientFor(box);
  const xcb_window_t active = x.activeWindow();
  std::printf("main 0x%x, dialog 0x%x of 0x%x, %s it, active 0x%x\n", main, box, owner,
              position(box) > position(main) ? "above" : "below", active);
  return owner == main && position(box) > position(main) && active == box ? 0 : 1;
}
