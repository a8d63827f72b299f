#!/usr/bin/env bash
# Runs a command on an X display of its own. Xvfb chooses a free display number itself
# (-displayfd), so tests started at the same moment never race for one, as two `xvfb-run -a`
# can when each picks the number before its server starts.
set -u
folder=$(mktemp -d)
# -noreset: by default the server resets when its last client leaves, and a program that connects
# during the reset (the next one a test starts, sooner on a busy machine) cannot open the display.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$folder/display" 2>"$folder/log" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$folder"' EXIT
# The number is written, ended by a newline, once the server accepts connections.
for _ in $(seq 600); do
  [ "$(wc -l <"$folder/display")" -ge 1 ] && break
  if ! kill -0 "$server" 2>/dev/null; then
    cat "$folder/log" >&2
    echo "own_display.sh: Xvfb did not start" >&2
    exit 1
  fi
  sleep 0.1
done
display=$(head -n 1 "$folder/display")
if [ -z "$display" ]; then
  cat "$folder/log" >&2
  echo "own_display.sh: Xvfb gave no display number within a minute" >&2
  exit 1
fi
DISPLAY=":$display" "$@"
