#pragma once

// The X11 calls of the window-manager tools: the program's windows as the window manager sees
// them, their titles and the dialog a window belongs to.
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace mirebay::test {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// A connection to $DISPLAY; connected() is false when there is none.
class XConnection final {
 public:
  XConnection();
  ~XConnection();
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  bool connected() const;
  xcb_connection_t* get() const { return m_connection; }
  xcb_window_t root() const { return m_root; }
  xcb_atom_t atom(const char* name) const;
  // A property's bytes; empty when the window has none of that type.
  std::string property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) const;
  // _NET_WM_NAME, else WM_NAME.
  std::string title(xcb_window_t window) const;
  bool viewable(xcb_window_t window) const;
  // The window a dialog belongs to (WM_TRANSIENT_FOR); none for a main window.
  xcb_window_t transientFor(xcb_window_t window) const;
  // The top-level windows from bottom to top: the window manager's stacking list, or the root's
  // children when no window manager runs.
  std::vector<xcb_window_t> stacking() const;
  // The window manager's active window; none without one.
  xcb_window_t activeWindow() const;
  // Waits until the server has handled everything sent so far.
  void sync() const;

 private:
  xcb_window_t windowProperty(xcb_window_t window, xcb_atom_t name) const;

  xcb_connection_t* m_connection;
  xcb_window_t m_root = XCB_WINDOW_NONE;
};

}  // namespace mirebay::test
