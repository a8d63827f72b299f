/*
 * Wraps one xcb connection for the window-manager tools: each query sends a request and blocks on
 * its reply, and every reply is freed with `std::free` through `Reply`. The constructor records
 * the first screen's root window, which `activeWindow` and `stacking` read from. `property`
 * returns a property's raw bytes; `title`, `transientFor`, `activeWindow` and `stacking` are built
 * on it.
 */
#include "x11_windows.h"

#include <cstring>

namespace mirebay::test {

XConnection::XConnection() : m_connection(xcb_connect(nullptr, nullptr)) {
  // The setup is only read when the connection works; otherwise `m_root` stays none.
  if (connected()) m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
}

XConnection::~XConnection() {
  // `xcb_connect` returns a connection object even on failure, and that object still has to be
  // disconnected.
  xcb_disconnect(m_connection);
}

bool XConnection::connected() const {
  return xcb_connection_has_error(m_connection) == 0;
}

xcb_atom_t XConnection::atom(const char* name) const {
  // `only_if_exists` is 0, so the atom is created if missing; a failed request gives a null reply
  // and `XCB_ATOM_NONE`.
  Reply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, std::strlen(name), name),
                            nullptr),
      &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::string XConnection::property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) const {
  // Reads from offset 0 up to 1 << 16 32-bit units (256 KiB); anything longer is cut off.
  Reply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(
          m_connection, xcb_get_property(m_connection, 0, window, name, type, 0, 1 << 16), nullptr),
      &std::free);
  // A type of none means the property is absent. A property of another type comes back with zero
  // value bytes, so it also yields an empty string.
  if (!reply || reply->type == XCB_ATOM_NONE) return {};
  return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                     static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

std::string XConnection::title(xcb_window_t window) const {
  // An empty `_NET_WM_NAME` falls back to `WM_NAME` just like a missing one.
  std::string name = property(window, atom("_NET_WM_NAME"), atom("UTF8_STRING"));
  if (name.empty()) name = property(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
  return name;
}

bool XConnection::viewable(xcb_window_t window) const {
  Reply<xcb_get_window_attributes_reply_t> reply(
      xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window),
                                      nullptr),
      &std::free);
  return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

xcb_window_t XConnection::windowProperty(xcb_window_t window, xcb_atom_t name) const {
  const std::string bytes = property(window, name, XCB_ATOM_WINDOW);
  // Fewer bytes than one window id means none; past the first id, any further ids are ignored.
  if (bytes.size() < sizeof(xcb_window_t)) return XCB_WINDOW_NONE;
  xcb_window_t value;
  std::memcpy(&value, bytes.data(), sizeof value);
  return value;
}

xcb_window_t XConnection::transientFor(xcb_window_t window) const {
  return windowProperty(window, XCB_ATOM_WM_TRANSIENT_FOR);
}

xcb_window_t XConnection::activeWindow() const {
  return windowProperty(m_root, atom("_NET_ACTIVE_WINDOW"));
}

std::vector<xcb_window_t> XConnection::stacking() const {
  const std::string list = property(m_root, atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
  // Integer division drops any trailing partial id.
  std::vector<xcb_window_t> windows(list.size() / sizeof(xcb_window_t));
  // An empty or missing stacking list means no window manager list, so the root's children are
  // used instead; X returns those bottom to top.
  if (!windows.empty()) {
    std::memcpy(windows.data(), list.data(), windows.size() * sizeof(xcb_window_t));
    return windows;
  }
  Reply<xcb_query_tree_reply_t> tree(
      xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr),
      &std::free);
  if (!tree) return {};
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  return {children, children + xcb_query_tree_children_length(tree.get())};
}

void XConnection::sync() const {
  // `GetInputFocus` is a cheap request whose reply can only come after everything sent before it;
  // the reply itself is unused.
  std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

}  // namespace mirebay::test
