# Sourced by the tests that need a real window manager on their display: start_window_manager
# starts openbox and returns once it manages the screen, leaving its process id in wm_pid.
start_window_manager() {
  openbox --sm-disable > "$1" 2>&1 &
  wm_pid=$!
  local _
  for _ in $(seq 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  echo "error: the window manager did not start" >&2
  return 1
}
