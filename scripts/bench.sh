#!/usr/bin/env bash
# Builds the benchmarks and prints one table of the game's figures against
# their targets. Window measurements run in an Xvfb display of their own, so
# they measure Mesa's software renderer.
#   bash scripts/bench.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"
bash "$root/scripts/install-deps.sh" test >/dev/null
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DORBIVANE_TESTS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target orbivane xprobe bench_startup bench_sky bench_sim bench_frame bench_timer >/dev/null
xvfb="$root/tests/support/with-xvfb.sh"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

# gbench BINARY FILTER: the real time of one Google Benchmark case, with its unit.
gbench() {
  "$1" --benchmark_filter="$2" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null |
    awk '/_median/ {print $2, $3; exit}'
}

startup=$(bash "$xvfb" "$build/bench/startup/bench_startup" 10 2>/dev/null | sed -n 's/.*median \([0-9.]*\) ms.*/\1 ms/p')
paint=$(gbench "$build/bench/backdrop/bench_sky" 'BM_paintsky/')
tick=$(gbench "$build/bench/sim/bench_sim" 'BM_busytick')
game=$(gbench "$build/bench/sim/bench_sim" 'BM_wholegame')
frame=$(cd "$root/assets" && bash "$xvfb" "$build/bench/frame/bench_frame")
empty=$(sed -n 's/.*empty \([0-9.]*\) ms;.*/\1/p' <<<"$frame")
skyalone=$(sed -n 's/.*sky alone \([0-9.]*\) ms (\([0-9.]*\)x).*/\1 ms (\2 x empty)/p' <<<"$frame")
early=$(sed -n 's/.*first seconds \([0-9.]*\) ms (\([0-9.]*\)x).*/\1 ms (\2 x empty)/p' <<<"$frame")
busy=$(sed -n 's/.*busy \([0-9.]*\) ms (\([0-9.]*\)x).*/\1 ms (\2 x empty)/p' <<<"$frame")
timer=$("$build/bench/bench_timer" 30 | sed -n 's/.*error \([-+0-9.]*\) %.*/\1 %/p')

# CPU use and peak memory of the real program: 5 s in the menu, 5 s in play.
usage=$(bash "$xvfb" bash -c '
  cd "$1/assets"; "$2" >/dev/null 2>&1 & pid=$!
  for _ in $(seq 200); do w=$(xdotool search --onlyvisible --name "^Orbivane\$" | head -n1); [ -n "$w" ] && break; sleep 0.05; done
  ticks() { awk "{print \$14 + \$15}" /proc/$pid/stat; }
  hz=$(getconf CLK_TCK)
  sleep 1; a=$(ticks); sleep 5; b=$(ticks)
  xdotool windowfocus --sync "$w" key Return; sleep 1
  c=$(ticks); sleep 5; d=$(ticks)
  peak=$(awk "/^VmHWM/ {print \$2}" /proc/$pid/status)
  "$3" close "$w"; wait $pid
  echo "$(( (b - a) * 100 / (5 * hz) )) $(( (d - c) * 100 / (5 * hz) )) $((peak / 1024))"
' usage "$root" "$build/shell/orbivane" "$build/tests/xprobe")
read -r cpumenu cpuplay peak <<<"$usage"

printf '\n%-44s %-24s %s\n' "measure" "figure" "target"
printf '%-44s %-24s %s\n' "--------------------------------------------" "------------------------" "------------------------"
row() { printf '%-44s %-24s %s\n' "$1" "$2" "$3"; }
row "start-up, process start to first frame" "$startup" "under 250 ms"
row "sky painting (745,464 samples)" "$paint" "under 20 ms"
row "one busy tick" "$tick" "under 140 us (1 % of 14 ms)"
row "whole game, 43,251 ticks, headless" "$game" "under 0.2 s"
row "empty frame (clear and swap)" "$empty ms" ""
row "frame with the sky alone" "$skyalone" "(the least a frame in play costs)"
row "frame in play, first seconds" "$early" "within 2 x empty"
row "frame in play, busy late game" "$busy" "within 2 x empty"
row "timer rate over 30 s" "$timer" "within 0.5 %"
row "CPU in the menu / in play" "$cpumenu % / $cpuplay %" "well under a core"
row "peak resident memory" "$peak MB" ""
