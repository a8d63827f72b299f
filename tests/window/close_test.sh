#!/usr/bin/env bash
# Closes the real window program the way a window manager does (WM_DELETE_WINDOW), under a real
# window manager, at random moments of its life against the demo site, and checks each time that it ended by itself
# without a crash, leaving only well-formed documents and no partial file.
# A run that is stopped must leave its journal beside its document.
# Usage: close_test.sh EXPORTER DEMO_SITE WM_CLOSE ROUNDS [SEED]   (under a display)
# RUN_TENTHS: the span after the document's creation in which the during-run closes fall, in
# tenths of a second (default 60: the demo's export takes longer at its real pacing).
# RESULT_BY: how the archive build and the result box are reached. "completion" (the default)
# lets the demo's export complete at its real pacing (about half a minute); "failure" ends the
# demo site once the document exists, so that the run fails at once and the failure box shows.
set -uo pipefail

exporter=$1 demo=$2 wm_close=$3 rounds=$4
# Built beside wm_close: whether the result box is in front of the window and focused.
wm_front=$(dirname "$wm_close")/wm_front
RANDOM=${5:-$$}
result_by=${RESULT_BY:-completion}
title="Mirebay Exporter"
work=$(mktemp -d)
site_pid=""
app=""
wm_pid=""
cleanup() {
  [ -n "$app" ] && kill -9 "$app" 2>/dev/null
  [ -n "$site_pid" ] && kill "$site_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/../support/window_manager.sh"
start_window_manager "$work/openbox.log" || exit 1

# A site of its own for each round: a round may end it.
start_site() {
  [ -n "$site_pid" ] && kill "$site_pid" 2>/dev/null && wait "$site_pid" 2>/dev/null
  rm -f "$work/port"
  "$demo" > "$work/port" 2>> "$work/site.log" &
  site_pid=$!
  for _ in $(seq 300); do [ -s "$work/port" ] && break; sleep 0.1; done
  port=$(head -1 "$work/port")
  [ -n "$port" ] || { echo "error: the demo site did not start"; exit 1; }
}

moments=(before-sign-in during-sign-in during-run archive-build message-box)
failures=0

# Waits until condition (a shell command) holds, for up to $2 tenths of a second.
wait_until() {
  local tries=$2
  while [ "$tries" -gt 0 ]; do
    eval "$1" && return 0
    sleep 0.1
    tries=$((tries - 1))
  done
  return 1
}

seconds() { printf '%d.%d' $(($1 / 10)) $(($1 % 10)); }

for round in $(seq "$rounds"); do
  moment=${moments[$(( (round - 1) % ${#moments[@]} ))]}
  out="$work/out$round"
  config="$work/config$round"
  mkdir -p "$out" "$config"
  start_site
  # The demo's sign-in form sent by the address itself: signed in once it is opened.
  portal="http://127.0.0.1:$port/portal/login?login_id=hanako&password=demo1234"
  [ "$moment" = before-sign-in ] && portal="http://127.0.0.1:$port/portal/"
  # A failure is reported at once, not resumed after a wait.
  XDG_CONFIG_HOME=$config MIREBAY_SNS_BASE_URL="http://127.0.0.1:$port/sns/" \
    MIREBAY_PORTAL_URL=$portal MIREBAY_OUTPUT_DIR=$out MIREBAY_AUTO_RESUME=0 \
    "$exporter" > "$work/app$round.log" 2>&1 &
  app=$!
  wait_until '"$wm_close" "$title" list > /dev/null' 600 || { echo "round $round: no window"; }
  # Enter in the address box, which has the focus, opens it: nothing is opened before. A key
  # sent before the window manager has made the window active goes nowhere.
  if [ "$moment" != before-sign-in ]; then
    wait_until '[ "$(xdotool getactivewindow getwindowname 2> /dev/null)" = "$title" ]' 600 ||
      echo "round $round: the window never became active"
    xdotool key Return
  fi
  when=""
  if [ "$result_by" = failure ] && { [ "$moment" = archive-build ] || [ "$moment" = message-box ]; }; then
    wait_until 'ls "$out"/tavsns_*.txt > /dev/null 2>&1' 600
    kill "$site_pid" 2>/dev/null
    wait "$site_pid" 2>/dev/null
    site_pid=""
  fi
  case $moment in
    before-sign-in) delay=$((RANDOM % 30)); sleep "$(seconds $delay)"; when="$(seconds $delay) s after the window showed" ;;
    during-sign-in) delay=$((RANDOM % 10)); sleep "$(seconds $delay)"; when="$(seconds $delay) s after the window showed" ;;
    during-run)
      wait_until 'ls "$out"/tavsns_*.txt > /dev/null 2>&1' 600
      delay=$((RANDOM % ${RUN_TENTHS:-60})); sleep "$(seconds $delay)"
      when="$(seconds $delay) s after the document was created" ;;
    archive-build)
      wait_until 'ls -d "$out"/*_archive > /dev/null 2>&1' 1200
      when="as the archive folder appeared" ;;
    message-box)
      wait_until '"$wm_close" "$title" list | grep -q box' 1200
      when="while the result box was open"
      front=$("$wm_front" "$title" "$title") || when+=", the box NOT in front and focused: $front" ;;
  esac
  phase="no document yet"
  ls "$out"/tavsns_*.txt > /dev/null 2>&1 && phase="run complete"
  ls "$out"/tavsns_*.journal > /dev/null 2>&1 && phase="run going"
  ls -d "$out"/*_archive > /dev/null 2>&1 && phase="archive being written or written"
  "$wm_close" "$title" list | grep -q box && phase="result box open"
  journals=$(cd "$out" && ls tavsns_*.journal 2> /dev/null)
  # One close of the window, whatever is open in front of it, ends the program. The wait is a
  # bound for a hang, not a speed limit.
  "$wm_close" "$title" main || when+=", no window to close"
  if wait_until '! kill -0 $app 2>/dev/null' 600; then
    wait "$app"
    status=$?
  else
    kill -9 "$app" 2>/dev/null
    wait "$app"
    status=hung
  fi
  app=""
  problems=""
  for document in "$out"/tavsns_*.txt; do
    [ -e "$document" ] || continue
    python3 -c 'import json,sys; json.load(open(sys.argv[1], encoding="utf-8"))' "$document" \
      2> /dev/null || problems+=" malformed:$(basename "$document")"
  done
  partial=$(find "$out" -name '*.part' | head -1)
  [ -n "$partial" ] && problems+=" partial:$(basename "$partial")"
  for journal in $journals; do
    [ -e "$out/$journal" ] || problems+=" journal removed:$journal"
  done
  [[ $when == *"NOT in front"* ]] && problems+=" box behind"
  if [ "$status" != 0 ] || [ -n "$problems" ]; then
    failures=$((failures + 1))
    echo "round $round, $moment, $when ($phase): FAILED exit $status$problems"
    tail -20 "$work/app$round.log"
  else
    echo "round $round, $moment, $when ($phase): exit 0, documents well-formed"
  fi
done
echo "$rounds closes, $failures failed"
[ "$failures" -eq 0 ]
