#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs the whole suite:
# unit tests, and end-to-end tests of the real program, each in an Xvfb
# display of its own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" test
build="$root/build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" -j"$(nproc)" --output-on-failure
