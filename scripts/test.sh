#!/usr/bin/env bash
# Installs what the tests need, builds the game, its tools and its tests in
# build/ and runs the whole suite there with CTest:
#   unit tests, and end-to-end tests of the real program (each in an Xvfb
#     display of its own);
#   asan_build, asan_unit_tests: the unit tests again under AddressSanitizer
#     and UndefinedBehaviorSanitizer (built in build-asan/);
#   fuzz_build, fuzzing: a minute of each fuzzer over the model, font and
#     recording readers (built in build-fuzz/);
#   soak: the real program under a monkey of random keys and clicks for 90 s;
#   tsan_build, tsan_threads: the threaded parts under ThreadSanitizer
#     (built in build-tsan/);
#   package_build, package_check: the Debian package, made by
#     scripts/package.sh, checked by lintian, appstreamcli and
#     desktop-file-validate, and its game started from its menu entry;
#   windows_build, windows_*: the Windows game, its zip and its installer,
#     made by scripts/windows.sh (wine installed with them), the exe run
#     under wine in Xvfb and the installer in a fresh wine prefix;
#   web_build, web_*: the game for the browser, made by scripts/web.sh
#     (emscripten and chromium installed with it), its WebAssembly build
#     replaying the whole game under node and its page in headless
#     Chromium, driven by npm's puppeteer-core (pinned, installed into
#     build/ by web_npm); skipped where emscripten or chromium cannot be had.
# The other build folders and the package are CTest fixtures, each made
# before the tests that need it; a build takes both cores at the lowest
# priority, and CTest runs at most one test beside it.
# ORBIVANE_LONG=1 soaks for five minutes and fuzzes for ten instead.
# Builds keep their output in build.log in their folder, shown when one fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
begun=$SECONDS

echo "=== the packages the tests need (installed only where missing)"
bash "$root/scripts/install-deps.sh" test

echo "=== building the game, its tools and its tests in build/ (output in build/build.log)"
bash "$root/tests/suite/buildtree.sh" "$root" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBIVANE_SUITE=ON \
  -- -j"$(nproc)"

echo "=== the whole suite, by CTest"
ctest --test-dir "$root/build" -j3 --output-on-failure

s=$((SECONDS - begun))
echo
echo "all tests passed in $((s / 60)) min $((s % 60)) s"
