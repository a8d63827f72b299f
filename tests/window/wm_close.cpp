// Closes a program's windows the way a window manager does: a WM_DELETE_WINDOW client message.
// Usage: wm_close TITLE main|box|list
//   main  the top-level windows titled TITLE that are no dialog of another window
//   box   the dialogs titled TITLE (WM_TRANSIENT_FOR set)
//   list  prints "main" or "box" for each visible window titled TITLE, sends nothing
// Exits 0 when a window matched, 1 when none did, 2 on a usage error or no display.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
  Reply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name),
                            nullptr),
      &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::string property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name,
                     xcb_atom_t type) {
  Reply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(connection,
                             xcb_get_property(connection, 0, window, name, type, 0, 1024), nullptr),
      &std::free);
  if (!reply || reply->type == XCB_ATOM_NONE) return {};
  return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                     static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

bool viewable(xcb_connection_t* connection, xcb_window_t window) {
  Reply<xcb_get_window_attributes_reply_t> reply(
      xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window),
                                      nullptr),
      &std::free);
  return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[2], "main") != 0 && std::strcmp(argv[2], "box") != 0 &&
                    std::strcmp(argv[2], "list") != 0)) {
    std::fprintf(stderr, "usage: wm_close TITLE main|box|list\n");
    return 2;
  }
  const std::string title = argv[1];
  const std::string mode = argv[2];
  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(connection)) {
    std::fprintf(stderr, "wm_close: cannot open the display\n");
    return 2;
  }
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const xcb_atom_t protocols = atom(connection, "WM_PROTOCOLS");
  const xcb_atom_t deleteWindow = atom(connection, "WM_DELETE_WINDOW");
  const xcb_atom_t netName = atom(connection, "_NET_WM_NAME");
  const xcb_atom_t utf8 = atom(connection, "UTF8_STRING");

  Reply<xcb_query_tree_reply_t> tree(
      xcb_query_tree_reply(connection, xcb_query_tree(connection, screen->root), nullptr),
      &std::free);
  int matched = 0;
  if (tree) {
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    for (int i = 0; i < count; ++i) {
      const xcb_window_t window = children[i];
      std::string name = property(connection, window, netName, utf8);
      if (name.empty()) name = property(connection, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
      if (name != title || !viewable(connection, window)) continue;
      const bool box =
          !property(connection, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW).empty();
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
      xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                     reinterpret_cast<const char*>(&event));
      ++matched;
    }
  }
  // A round trip before leaving: the server drops what is still unread of a connection that
  // has hung up, so without it the messages are lost whenever the server is busy.
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  xcb_disconnect(connection);
  return matched > 0 ? 0 : 1;
}
