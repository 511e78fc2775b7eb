#!/usr/bin/env bash
# Fuzzes the file readers, the models', the glyph font's and the
# recordings', with libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer:
#   scripts/fuzz.sh [SECONDS]   (60 seconds per reader by default)
# Builds the fuzz targets with clang in build-fuzz, then runs each on its
# committed corpus (tests/fuzz/corpus/<reader>) and the game's own files,
# writing new inputs to a scratch folder. The readers run two at a time, one
# on each of two cores, so three take two rounds. Any crash, leak, sanitizer report,
# input slower than 10 s or use of over 2 GB fails the run; the input that
# did it is kept and named.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=$root/build-fuzz

echo "fuzz: the model, font and recording readers, $seconds s each, two at a time, after building the fuzz targets"
# The build's own output goes to a log, shown only when the build fails.
mkdir -p "$build"
buildlog=$build/build.log
start=$SECONDS
printf 'fuzz: building the fuzz targets with clang in %s... ' "$build"
if ! { cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
         -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBIVANE_FUZZ=ON -DORBIVANE_BENCH=OFF &&
       cmake --build "$build" -j2 --target fuzz_wavefront fuzz_newfont fuzz_recording; } >"$buildlog" 2>&1; then
  echo "FAILED; the whole output is in $buildlog; its last lines:"
  tail -n 30 "$buildlog"
  exit 1
fi
echo "done in $((SECONDS - start)) s"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# seed DIR PAIR...: each pair's material file, a zero byte and its geometry
# file, which is how the targets split their input.
seed() {
  local dir=$1 pair; shift
  mkdir -p "$dir"
  for pair in "$@"; do
    { cat "$root/assets/$pair.mtl"; printf '\0'; cat "$root/assets/$pair.obj"; } >"$dir/$pair"
  done
}
seed "$scratch/seeds/wavefront" plane ufo ufodamaged ufo2 ufo3 ufo3damaged ufo4 ufo4damaged bomb \
  mothership mothershipdamaged explosion missile myfont
seed "$scratch/seeds/newfont" myfont ufo
mkdir -p "$scratch/seeds/recording"
cp "$root/tests/replay/wholegame.replay" "$scratch/seeds/recording/"

failed=0
# start READER: starts its fuzzer in the background; its process in pid_READER.
start() {
  local reader=$1 corpus=$scratch/corpus/$1 artifacts=$scratch/artifacts/$1/
  mkdir -p "$corpus" "$artifacts"
  cp "$root/tests/fuzz/corpus/$reader"/. "$corpus"/ -r 2>/dev/null || true
  echo "fuzz: the $reader reader for $seconds s, a line every 20 s"
  "$build/tests/fuzz/fuzz_$reader" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts" "$corpus" "$scratch/seeds/$reader" \
    >"$scratch/$reader.log" 2>&1 &
  printf -v "pid_$reader" %s $!
}

# finish READER: waits for its fuzzer and reports what it found.
finish() {
  local reader=$1 artifacts=$scratch/artifacts/$1/ pid input keep
  pid=pid_$reader
  if ! wait "${!pid}"; then
    failed=1
    echo "FAIL: the $reader fuzzer found a fault:" >&2
    grep -E 'ERROR|SUMMARY|runtime error|Test unit written' "$scratch/$reader.log" >&2 || tail -n 40 "$scratch/$reader.log" >&2
    for input in "$artifacts"*; do
      [ -e "$input" ] || continue
      keep=$root/build-fuzz/$(basename "$input")-$reader
      cp "$input" "$keep"
      echo "  input kept in $keep; replay with $build/tests/fuzz/fuzz_$reader $keep" >&2
    done
  fi
  echo "fuzz: $reader:"
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)|^Done' "$scratch/$reader.log" || true
  grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+/[0-9]+[a-zA-Z]*' "$scratch/$reader.log" | tail -n 1 || true
}

# round READER...: fuzzes the readers side by side, with a line on each every 20 s.
round() {
  local reader pid running start report=20 runs
  for reader in "$@"; do start "$reader"; done
  start=$SECONDS
  for (( ; ; )); do
    running=0
    for reader in "$@"; do pid=pid_$reader; kill -0 "${!pid}" 2>/dev/null && running=1; done
    [ $running -eq 1 ] || break
    if [ $((SECONDS - start)) -ge $report ]; then
      for reader in "$@"; do
        # libFuzzer's status lines begin with the count of inputs run so far.
        runs=$(grep -oE '^#[0-9]+' "$scratch/$reader.log" | tail -n 1 | tr -d '#' || true)
        echo "fuzz: $reader, $((SECONDS - start)) s of $seconds, ${runs:-0} inputs run"
      done
      report=$((report + 20))
    fi
    sleep 1
  done
  for reader in "$@"; do finish "$reader"; done
}

round wavefront recording
round newfont
[ $failed -eq 0 ] || exit 1
echo "fuzzing: no faults"
