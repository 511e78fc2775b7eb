#!/usr/bin/env bash
# Fuzzes the file readers, the models', the glyph font's, the recordings'
# and sfcut's (soundfonts and pieces), with libFuzzer under AddressSanitizer
# and UndefinedBehaviorSanitizer:
#   scripts/fuzz.sh      (60 seconds per reader; 600 with ORBIVANE_LONG set)
# Builds the fuzz targets with clang in build-fuzz (its output in
# build-fuzz/build.log, shown only when the build fails), then runs each
# reader as a test of that build (tests/fuzz/runfuzzer.sh), two at a time,
# on its committed corpus and the game's own files. Any crash, leak,
# sanitizer report, input slower than 10 s or use of over 2 GB fails the
# run; the input that did it is kept and named.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
bash "$root/tests/suite/buildtree.sh" "$root" "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBIVANE_FUZZ=ON -DORBIVANE_BENCH=OFF \
  -- -j2 --target fuzz_wavefront fuzz_newfont fuzz_recording fuzz_sfcut sfcut
ctest --test-dir "$build" -j2 -L fuzz --output-on-failure
