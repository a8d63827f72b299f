#!/usr/bin/env bash
# Installs what is missing, builds what the demo needs (the window, the demo site and the
# headless runner; no tests), starts the demo SNS site on a free local port and opens Mirebay
# Exporter pointed at it. Closing the window stops the site.
set -euo pipefail
cd "$(dirname "$0")"

# Before anything is installed or built: without a screen there is nothing to show.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<'EOF'
error: no display. The demo opens a window, so it needs a graphical session
($DISPLAY is empty). Run ./demo.sh from a desktop terminal, or over "ssh -X".
Without a screen it can still run inside a virtual X server, though nobody can then
see the window or press its buttons:  xvfb-run -a ./demo.sh
EOF
  exit 1
fi

./scripts/install-deps.sh
cmake -S . -B build -G Ninja
if ! cmake --build build --target help | grep -q '^mirebay-exporter:'; then
  echo "error: the window cannot be built; it needs Qt 6 WebEngine (qt6-webengine-dev)." >&2
  exit 1
fi
cmake --build build --target mirebay-exporter mirebay-demo-site mirebay-headless

site=build/demo/mirebay-demo-site
exporter=build/window/mirebay-exporter

# The site prints its port as its first line; read it through a pipe that stays open.
exec {site_out}< <(exec "$site")
site_pid=$!
trap 'kill "$site_pid" 2>/dev/null || true; wait "$site_pid" 2>/dev/null || true' EXIT
if ! read -r -t 20 port <&"$site_out" || [ -z "$port" ]; then
  echo "error: the demo site did not start (no port from $site)." >&2
  exit 1
fi

export MIREBAY_SNS_BASE_URL="http://127.0.0.1:$port/sns/"
export MIREBAY_PORTAL_URL="http://127.0.0.1:$port/portal/"
# Chromium's sandbox refuses to run as root; only then is it switched off, for this demo run.
# The program itself never sets this.
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi

# The site has named its addresses on standard error ("Demo SNS site: portal ..."); what to do
# follows.
cat <<EOF
Press 接続 (Connect) in the window, then sign in with the prefilled sample member (ID hanako,
password demo1234); the export then runs by itself. The export document tavsns_*.txt and its
image folder appear in $(dirname "$exporter")/.
EOF
"$exporter"
