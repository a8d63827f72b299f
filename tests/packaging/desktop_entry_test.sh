#!/usr/bin/env bash
# The desktop entry passes desktop-file-validate with no error or warning (hints are allowed).
# Usage: desktop_entry_test.sh ENTRY
set -euo pipefail
. "$(dirname "$0")/common.sh"
entry=$1

command -v desktop-file-validate >/dev/null || fail "desktop-file-validate missing (desktop-file-utils)"
out=$(desktop-file-validate "$entry" 2>&1) || { echo "$out" >&2; fail "desktop-file-validate"; }
[ -n "$out" ] && echo "$out"
if grep -E ': (error|warning):' <<<"$out" >/dev/null; then
  fail "desktop-file-validate reported problems"
fi

# The window finds its entry by these; a typo would leave the menu item dead or unmatched.
for line in Exec=mirebay-exporter Icon=mirebay-exporter StartupWMClass=mirebay-exporter \
    'Categories=Network;Utility;' 'Name=Mirebay Exporter'; do
  grep -qxF "$line" "$entry" || fail "missing line: $line"
done
for key in 'Name\[ja\]' 'Comment' 'Comment\[ja\]'; do
  grep -qE "^$key=.+" "$entry" || fail "missing key: $key"
done
echo "desktop entry ok"
