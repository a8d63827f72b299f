#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. Exit status = result.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
# Line tables only (-g1): a crash still names its file and line, for less compile and link time
# than full debug information. The package is stripped either way.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
cmake --build build
export QTWEBENGINE_DISABLE_SANDBOX=1
cd build
# Most tests wait (on pauses, a browser, a fake site) more than they compute: more at once than
# there are cores.
ctest --output-on-failure -j$((2 * $(nproc) + 1))
