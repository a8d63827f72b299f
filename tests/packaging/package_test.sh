#!/usr/bin/env bash
# CPack builds the .deb: it holds exactly the programs and their data files under /usr, and its
# control data carries the project's version and the libraries' and the font's packages.
# Usage: package_test.sh BUILD_DIR VERSION WINDOW(ON|OFF)
set -euo pipefail
. "$(dirname "$0")/common.sh"
build=$1 version=$2 window=$3

for tool in cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || fail "$tool missing (dpkg-dev)"
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$tmp" >"$tmp/cpack.log" 2>&1 \
  || { cat "$tmp/cpack.log" >&2; fail "cpack"; }

# README's install line names this file.
deb=$tmp/mirebay-exporter_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { ls "$tmp" >&2; fail "no $(basename "$deb")"; }

listing=$(dpkg-deb -c "$deb")
echo "$listing"
# Non-directory entries, as paths under /usr.
awk '$1 !~ /^d/ { print $6 }' <<<"$listing" | sed -n 's|^\./usr/||p' \
  | same_files "package contents" "$(expected_files "$window")"
if awk '$1 !~ /^d/ { print $6 }' <<<"$listing" | grep -v '^\./usr/' >&2; then
  fail "files outside /usr"
fi
programs=(mirebay-headless)
[ "$window" = ON ] && programs+=(mirebay-exporter)
for p in "${programs[@]}"; do
  grep -qE "^-rwxr-xr-x .* \./usr/bin/$p\$" <<<"$listing" || fail "$p is not mode 755"
done

field() { dpkg-deb -f "$deb" "$1"; }
dpkg-deb -f "$deb"
[ "$(field Package)" = mirebay-exporter ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), expected $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture"
depends=$(field Depends)
has_dep() { grep -qE "(^|, )$1( |,|\$)" <<<"$depends" || fail "Depends lacks $1: $depends"; }
has_dep fonts-noto-cjk
has_dep qt6-translations-l10n
has_dep 'libcurl[0-9]*(-[a-z]+)?'
has_dep 'libpcre2-8-0'
[ "$window" = ON ] && has_dep 'libqt6webenginewidgets6'
# Debian's own checks: no error (warnings and notes are shown, not failed).
command -v lintian >/dev/null || fail "lintian missing (scripts/install-deps.sh installs it)"
lintian_status=0
lintian --fail-on error --display-info "$deb" >"$tmp/lintian.log" 2>&1 || lintian_status=$?
cat "$tmp/lintian.log"
[ "$lintian_status" -eq 0 ] || fail "lintian reports errors"
echo "package ok: $(basename "$deb")"
