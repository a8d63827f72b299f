#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libpcre2-dev libcurl4-openssl-dev zlib1g-dev
  qt6-base-dev qt6-webengine-dev libgl-dev libxcb1-dev
  qt6-translations-l10n fonts-noto-cjk
  nlohmann-json3-dev
  libgtest-dev libcpp-httplib-dev libssl-dev xvfb xauth openbox x11-utils
  curl lintian xdotool
  dpkg-dev desktop-file-utils file
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg -s "$p" 2>/dev/null | grep -q '^Status: install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "error: missing packages (${missing[*]}) and neither root nor sudo" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
