#!/usr/bin/env bash
# `cmake --install` into a temporary prefix installs exactly the programs and their data files,
# and the installed programs and man pages work from there.
# Usage: install_test.sh BUILD_DIR VERSION WINDOW(ON|OFF)
set -euo pipefail
. "$(dirname "$0")/common.sh"
build=$1 version=$2 window=$3

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix

cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 \
  || { cat "$tmp/install.log" >&2; fail "cmake --install"; }

(cd "$prefix" && find . ! -type d | sed 's|^\./||') \
  | same_files "installed files" "$(expected_files "$window")"

programs=(mirebay-headless)
[ "$window" = ON ] && programs+=(mirebay-exporter)
for p in "${programs[@]}"; do
  [ -x "$prefix/bin/$p" ] || fail "$p is not executable"
  # Every library must resolve without the build tree.
  if ldd "$prefix/bin/$p" | grep -F 'not found' >&2; then
    fail "$p has unresolved libraries"
  fi
done

if [ "$window" = ON ]; then
  grep -qxF "<title>Mirebay Exporter</title>" \
    <(grep -o '<title>[^<]*</title>' "$prefix/share/icons/hicolor/scalable/apps/mirebay-exporter.svg") \
    || fail "installed icon is not ours"
fi

if ! command -v groff >/dev/null; then
  echo "groff missing: man pages not rendered"
  exit 0
fi
for p in "${programs[@]}"; do
  page=$prefix/share/man/man1/$p.1.gz
  warnings=$(zcat "$page" | groff -man -Tutf8 -ww -z 2>&1) || fail "groff failed on $p.1"
  [ -z "$warnings" ] || { echo "$warnings" >&2; fail "groff warns on $p.1"; }
  text=$(zcat "$page" | groff -man -Tutf8 -P-cbou 2>/dev/null)
  grep -qE "^ +$p - " <<<"$text" || fail "$p.1 has no NAME line for $p"
  grep -qF "Mirebay Exporter $version" <<<"$text" || fail "$p.1 does not show version $version"
done
echo "install ok: ${programs[*]}"
