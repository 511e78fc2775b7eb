#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs the whole suite:
#   1. unit tests and end-to-end tests of the real program (each end-to-end
#      test in an Xvfb display of its own);
#   2. the unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer;
#   3. the threaded parts (ticker, music thread, shared words) under ThreadSanitizer;
#   4. a short run of each fuzzer over the model and font readers;
#   5. a short soak (90 s) of the real program under a monkey of random keys and clicks.
# ORBIVANE_LONG=1 runs the long soak (5 minutes) and longer fuzzing instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
bash "$root/scripts/install-deps.sh" test

step() { printf '\n=== %s\n' "$*"; }

step "build and run the suite"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j"$jobs"
ctest --test-dir "$root/build" -j"$jobs" --output-on-failure

step "unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DORBIVANE_SANITIZE=address -DORBIVANE_BENCH=OFF >/dev/null
cmake --build "$root/build-asan" -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-asan" -j"$jobs" -L "unit|threads" --output-on-failure

step "threaded parts under ThreadSanitizer"
cmake -S "$root" -B "$root/build-tsan" -DCMAKE_BUILD_TYPE=Debug -DORBIVANE_SANITIZE=thread -DORBIVANE_BENCH=OFF >/dev/null
cmake --build "$root/build-tsan" -j"$jobs" --target threads_test
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir "$root/build-tsan" -j"$jobs" -L threads --output-on-failure

if [ -f "$root/scripts/fuzz.sh" ]; then
  step "fuzzing the readers"
  bash "$root/scripts/fuzz.sh" "${ORBIVANE_LONG:+600}"
fi

if [ -f "$root/scripts/soak.sh" ]; then
  step "soak"
  bash "$root/scripts/soak.sh" "$root/build/shell/orbivane" "${ORBIVANE_LONG:+300}"
fi
echo
echo "all tests passed"
