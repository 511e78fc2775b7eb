#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs the whole suite:
#   1. unit tests and end-to-end tests of the real program (each end-to-end
#      test in an Xvfb display of its own);
#   2. the unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer;
#   3. a short run of each fuzzer over the model, font and recording readers;
#   4. a short soak (90 s) of the real program under a monkey of random keys and clicks;
#   5. the threaded parts (ticker, music thread, shared words) under ThreadSanitizer;
#   6. the Debian package, made by scripts/package.sh, checked by lintian,
#      appstreamcli and desktop-file-validate, and its game started from its
#      menu entry in a scratch folder.
# Much of a run waits (end-to-end tests on their windows, the fuzzers' second
# round, the soak) and leaves a core idle: the AddressSanitizer build is made
# beside the end-to-end tests, the ThreadSanitizer build and the package
# beside the fuzzers and the soak, each at the lowest priority, and their
# output is shown in the steps that use them.
# ORBIVANE_LONG=1 runs the long soak (5 minutes) and longer fuzzing instead.
# Each step says what it does and how long it took; the builds' own output is
# kept in build.log in each build folder and shown only when a build fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
fuzzseconds=60
soakseconds=90
if [ -n "${ORBIVANE_LONG:-}" ]; then
  fuzzseconds=600
  soakseconds=300
fi
begun=$SECONDS

# took START: the time since START, in seconds or minutes and seconds.
took() {
  local s=$((SECONDS - $1))
  if [ $s -ge 60 ]; then echo "$((s / 60)) min $((s % 60)) s"; else echo "$s s"; fi
}

# step TEXT: closes the step before it with its time and opens the next.
current=""
step() {
  [ -n "$current" ] && printf '=== %s: done in %s\n' "$current" "$(took "$stepstart")"
  current=$1
  stepstart=$SECONDS
  [ -n "$current" ] && printf '\n=== %s\n' "$current"
  return 0
}
beside=$(mktemp -d "${TMPDIR:-/tmp}/orbivane-beside.XXXXXX")
declare -A besidepid=()  # the builds beside the tests, by name: the process group of each
trap 'status=$?; [ $status -ne 0 ] && [ -n "$current" ] && printf "=== %s: FAILED after %s\n" "$current" "$(took "$stepstart")" >&2
      for pid in "${besidepid[@]}"; do kill -- -"$pid" 2>/dev/null || true; done; rm -rf "$beside"' EXIT

# quietly LOG COMMAND...: runs a configure or build command with its output
# added to LOG; on failure the log is named and its last lines shown.
quietly() {
  local log=$1
  shift
  mkdir -p "$(dirname "$log")"
  if ! "$@" >>"$log" 2>&1; then
    echo "FAILED: $*" >&2
    echo "the whole output is in $log; its last lines:" >&2
    tail -n 30 "$log" >&2
    exit 1
  fi
}

# startbeside NAME FUNCTION: runs the function in the background at the
# lowest priority, in a process group of its own (so that a failure stops
# every build in it); its output and status are kept in $beside under NAME.
startbeside() {
  set -m
  ( renice -n 19 -p "$BASHPID" >/dev/null; ("$2") >"$beside/$1.out" 2>&1; echo $? >"$beside/$1.status" ) &
  besidepid[$1]=$!
  set +m
}

# besidedone NAME: waits for it, shows what it said, and fails where it failed.
besidedone() {
  wait "${besidepid[$1]}" || true
  cat "$beside/$1.out"
  [ "$(cat "$beside/$1.status" 2>/dev/null)" = 0 ]
}

# The builds made beside the tests; each stops at its first failure.
buildasan() {
  set -e
  rm -f "$root/build-asan/build.log"
  quietly "$root/build-asan/build.log" cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug \
    -DORBIVANE_SANITIZE=address -DORBIVANE_BENCH=OFF
  quietly "$root/build-asan/build.log" cmake --build "$root/build-asan" -j"$jobs"
}
buildtsan() {
  set -e
  rm -f "$root/build-tsan/build.log"
  quietly "$root/build-tsan/build.log" cmake -S "$root" -B "$root/build-tsan" -DCMAKE_BUILD_TYPE=Debug \
    -DORBIVANE_SANITIZE=thread -DORBIVANE_BENCH=OFF
  quietly "$root/build-tsan/build.log" cmake --build "$root/build-tsan" -j"$jobs" --target threads_test ticker_test
}
buildpackage() { bash "$root/scripts/package.sh"; }

step "1/8 the packages the tests need (installed only where missing)"
bash "$root/scripts/install-deps.sh" test

step "2/8 building the game, its tools and its tests in build/ (output in build/build.log)"
rm -f "$root/build/build.log"
quietly "$root/build/build.log" cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
quietly "$root/build/build.log" cmake --build "$root/build" -j"$jobs"

step "3/8 unit tests and end-to-end tests of the real program, each in an Xvfb display of its own (beside them, at low priority, the AddressSanitizer build in build-asan/)"
startbeside asan buildasan
ctest --test-dir "$root/build" -j"$jobs" -LE package --output-on-failure

step "4/8 unit tests under AddressSanitizer and UndefinedBehaviorSanitizer (built in build-asan/ beside the step before)"
besidedone asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-asan" -j"$jobs" -L "unit|threads|assets" --output-on-failure

step "5/8 fuzzing the model, font and recording readers (build in build-fuzz/, then $fuzzseconds s each, two at a time; beside it, at low priority, the ThreadSanitizer build in build-tsan/ and the package in build-package/)"
startbeside tsan buildtsan
startbeside package buildpackage
bash "$root/scripts/fuzz.sh" "$fuzzseconds"

step "6/8 soak: the real program under random keys and clicks for $soakseconds s"
bash "$root/scripts/soak.sh" "$root/build/shell/orbivane" "$soakseconds"

step "7/8 threaded parts under ThreadSanitizer (built in build-tsan/ beside the fuzzers and the soak)"
besidedone tsan
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir "$root/build-tsan" -j"$jobs" -L threads --output-on-failure

step "8/8 the Debian package: made in build-package/ beside the fuzzers and the soak, checked, and its game started from its menu entry"
besidedone package
ctest --test-dir "$root/build" -L package --output-on-failure
step ""
echo
echo "all tests passed in $(took "$begun")"
