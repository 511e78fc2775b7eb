#!/usr/bin/env bash
# Runs one reader's fuzzer under libFuzzer on its committed corpus
# (tests/fuzz/corpus/READER) and the game's own files, writing new inputs
# to a scratch folder: 60 s, or 600 s with ORBIVANE_LONG set. Any crash,
# leak, sanitizer report, input slower than 10 s or use of over 2 GB fails;
# the input that did it is kept in the build folder and named.
#   runfuzzer.sh SOURCE BUILD READER
set -uo pipefail
root=$1 build=$2 reader=$3
seconds=60
[ -n "${ORBIVANE_LONG:-}" ] && seconds=600
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# seed PAIR...: each pair's material file, a zero byte and its geometry
# file, which is how the model and font targets split their input.
seed() {
  local pair
  for pair in "$@"; do
    { cat "$root/assets/$pair.mtl"; printf '\0'; cat "$root/assets/$pair.obj"; } >"$scratch/seeds/$pair"
  done
}
mkdir -p "$scratch/seeds" "$scratch/corpus" "$scratch/artifacts"
case $reader in
  wavefront) seed plane ufo ufodamaged ufo2 ufo3 ufo3damaged ufo4 ufo4damaged bomb mothership \
               mothershipdamaged explosion missile myfont ;;
  newfont) seed myfont ufo ;;
  recording) cp "$root/tests/replay/wholegame.replay" "$root/tests/replay/wholegame-format1.replay" "$scratch/seeds/" ;;
  # The page's soundfont, cut by this build's sfcut, with the game's piece:
  # the soundfont's length in four bytes, the soundfont, then the piece.
  sfcut)
    "$build/tools/sfcut/sfcut" /usr/share/sounds/sf2/TimGM6mb.sf2 "$root/assets/music.mid" "$scratch/cut.sf2" >/dev/null &&
      python3 -c 'import struct, sys; f = open(sys.argv[1], "rb").read(); m = open(sys.argv[2], "rb").read()
sys.stdout.buffer.write(struct.pack("<I", len(f)) + f + m)' "$scratch/cut.sf2" "$root/assets/music.mid" \
      >"$scratch/seeds/cut-and-piece" || echo "fuzz: no soundfont to seed sfcut with; the corpus alone" ;;
  *) echo "no reader $reader" >&2; exit 2 ;;
esac
cp -r "$root/tests/fuzz/corpus/$reader"/. "$scratch/corpus"/ 2>/dev/null || true

echo "fuzz: the $reader reader for $seconds s"
if ! "$build/tests/fuzz/fuzz_$reader" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
     -print_final_stats=1 -artifact_prefix="$scratch/artifacts/" "$scratch/corpus" "$scratch/seeds" \
     >"$scratch/fuzz.log" 2>&1; then
  echo "FAIL: the $reader fuzzer found a fault:" >&2
  grep -E 'ERROR|SUMMARY|runtime error|Test unit written' "$scratch/fuzz.log" >&2 || tail -n 40 "$scratch/fuzz.log" >&2
  for input in "$scratch/artifacts/"*; do
    [ -e "$input" ] || continue
    keep=$build/$(basename "$input")-$reader
    cp "$input" "$keep"
    echo "  input kept in $keep; replay with $build/tests/fuzz/fuzz_$reader $keep" >&2
  done
  exit 1
fi
grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)|^Done' "$scratch/fuzz.log" || true
grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+/[0-9]+[a-zA-Z]*' "$scratch/fuzz.log" | tail -n 1 || true
