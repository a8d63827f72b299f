#!/usr/bin/env bash
# The installed headless runner, run by a normal user from a folder it cannot write, with
# MIREBAY_OUTPUT_DIR unset: the export lands in "Mirebay Exporter" in the user's documents
# folder (here $HOME, which has no documents folder), never beside the program. Then root runs
# it from under /usr (the install bound over /usr/local in a mount namespace of its own), where
# root could write: the export still lands in root's documents folder and nothing under /usr.
# Usage: installed_run_test.sh BUILD_DIR DEMO_SITE
set -euo pipefail
. "$(dirname "$0")/common.sh"
build=$1 demo=$2

tmp=$(mktemp -d)
site_pid=
cleanup() {
  [ -n "$site_pid" ] && kill "$site_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
chmod 755 "$tmp"
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 \
  || { cat "$tmp/install.log" >&2; fail "cmake --install"; }
chmod -R a-w "$prefix/bin"

"$demo" >"$tmp/port" 2>/dev/null &
site_pid=$!
for _ in $(seq 50); do [ -s "$tmp/port" ] && break; sleep 0.1; done
port=$(head -1 "$tmp/port")
[ -n "$port" ] || fail "the demo site did not start"
curl -s -c "$tmp/jar" -o /dev/null \
  "http://127.0.0.1:$port/portal/login?login_id=hanako&password=demo1234"
cookies=$(awk '!/^#/ && NF >= 7 { printf "%s=%s; ", $6, $7 }' "$tmp/jar")

home=$tmp/home
mkdir "$home"
# As root the read-only mode would not stop a write: run as a normal user, as people do.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown nobody "$home"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
status=0
printf '%s' "$cookies" | env -i PATH=/usr/bin:/bin HOME="$home" TZ=Asia/Tokyo \
  MIREBAY_SNS_BASE_URL="http://127.0.0.1:$port/sns/" \
  "${as_user[@]}" "$prefix/bin/mirebay-headless" >"$tmp/out" 2>"$tmp/err" || status=$?
[ "$status" -eq 0 ] || { cat "$tmp/err" >&2; fail "the installed runner exited $status"; }

folder="$home/Mirebay Exporter"
ls "$folder"/tavsns_*.txt >/dev/null 2>&1 || fail "no document in $folder"
ls -d "$folder"/tavsns_*_archive >/dev/null 2>&1 || fail "no archive in $folder"
grep -qF "document: $folder/tavsns_" "$tmp/out" || fail "the document's path is not printed"
if find "$prefix/bin" -newer "$tmp/jar" ! -type d | grep .; then
  fail "the runner wrote beside itself"
fi
echo "outputs in $folder"

if [ "$(id -u)" -ne 0 ] || ! unshare --mount true 2>/dev/null; then
  echo "root's run from /usr skipped: it needs root and a mount namespace"
  exit 0
fi
root_home=$tmp/root-home
mkdir "$root_home"
touch "$tmp/before-root"
status=0
printf '%s' "$cookies" | unshare --mount sh -c 'mount --bind "$1" /usr/local && shift && exec "$@"' \
  sh "$prefix" env -i PATH=/usr/bin:/bin HOME="$root_home" TZ=Asia/Tokyo \
  MIREBAY_SNS_BASE_URL="http://127.0.0.1:$port/sns/" \
  /usr/local/bin/mirebay-headless >"$tmp/root-out" 2>"$tmp/root-err" || status=$?
[ "$status" -eq 0 ] || { cat "$tmp/root-err" >&2; fail "root's installed runner exited $status"; }
grep -qF "document: $root_home/Mirebay Exporter/tavsns_" "$tmp/root-out" \
  || { cat "$tmp/root-out" >&2; fail "root's export is not in its documents folder"; }
if find "$prefix" -newer "$tmp/before-root" ! -type d | grep .; then
  fail "root's run wrote under /usr"
fi
echo "root's outputs in $root_home/Mirebay Exporter"
