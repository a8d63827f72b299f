#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. Exit status = result.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
export QTWEBENGINE_DISABLE_SANDBOX=1
cd build
# Most tests wait (on pauses, a browser, a fake site) more than they compute: more at once than
# there are cores.
ctest --output-on-failure -j$((2 * $(nproc) + 1))
