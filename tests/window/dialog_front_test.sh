#!/usr/bin/env bash
# Starts the real window program under a real window manager (openbox) and checks that the box
# it opens at start is where a person needs it: a dialog of the main window as it is shown,
# above it and focused; checked again after a while, since the window may change under it.
# Usage: dialog_front_test.sh EXPORTER WM_FRONT   (under a display of its own)
#   first-start      no site set: the settings dialog
#   output-problem   an output folder that is a file: the warning box
set -uo pipefail

exporter=$1 wm_front=$2
title="Mirebay Exporter"
work=$(mktemp -d)
wm_pid="" app=""
cleanup() {
  [ -n "$app" ] && kill -9 "$app" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/../support/window_manager.sh"
start_window_manager "$work/openbox.log" || exit 1

# check NAME BOX_TITLE [VAR=VALUE...]: the program started with the environment given.
failures=0
check() {
  local name=$1 box=$2
  shift 2
  mkdir -p "$work/$name/config"
  env -u MIREBAY_SNS_BASE_URL -u MIREBAY_PORTAL_URL -u MIREBAY_OUTPUT_DIR \
    XDG_CONFIG_HOME="$work/$name/config" "$@" "$exporter" > "$work/$name/app.log" 2>&1 &
  app=$!
  local seen=""
  for _ in $(seq 600); do
    seen=$("$wm_front" "$title" "$box") && break
    case $seen in "no main window" | "no dialog") ;; *) break ;; esac
    sleep 0.1
  done
  # The browser's first surface comes a moment after the window shows.
  sleep 5
  local result=1
  for _ in $(seq 50); do
    seen=$("$wm_front" "$title" "$box") && { result=0; break; }
    sleep 0.1
  done
  if [ "$result" = 0 ]; then
    echo "$name: $box in front and focused ($seen)"
  else
    failures=$((failures + 1))
    echo "$name: FAILED, $box not in front and focused: $seen"
    xprop -root _NET_ACTIVE_WINDOW _NET_CLIENT_LIST_STACKING
    tail -5 "$work/$name/app.log"
  fi
  kill "$app" 2>/dev/null
  wait "$app" 2>/dev/null
  app=""
}

check first-start "設定"
: > "$work/not-a-folder"
check output-problem "$title" MIREBAY_SNS_BASE_URL=http://127.0.0.1:1/sns/ \
  MIREBAY_OUTPUT_DIR="$work/not-a-folder"
echo "2 starts, $failures failed"
[ "$failures" -eq 0 ]
