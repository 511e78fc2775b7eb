#!/usr/bin/env bash
# Builds the benchmarks, says what each step measures and about how long it
# takes, and prints one table of the game's figures, each row with its
# target and "ok" or "short". Window measurements run in an Xvfb display of
# their own, so they measure Mesa's software renderer, with no waiting for
# the display's refresh (vblank_mode=0).
#   bash scripts/bench.sh         (about four minutes once built)
# ORBIVANE_BENCH_BUILD names the build folder (build-bench by default);
# ORBIVANE_GAME names another build of the game to start instead of its own
# (start-up, processor use and memory; the other figures come from the folder).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORBIVANE_BENCH_BUILD:-$root/build-bench}
xvfb="$root/tests/support/with-xvfb.sh"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export vblank_mode=0

# How long any program may take to show its window, and to end once closed.
windowbound=20
closebound=5

# finds PID TITLE: the id of the first visible window with exactly this
# title, waiting at most windowbound seconds, and no longer than PID runs;
# empty when none appeared.
finds() {
  local w="" end=$((SECONDS + windowbound))
  while kill -0 "$1" 2>/dev/null && [ $SECONDS -lt $end ]; do
    w=$(timeout 10 xdotool search --onlyvisible --name "^$2\$" 2>/dev/null | head -n1) || true
    [ -n "$w" ] && break
    sleep 0.05
  done
  echo "$w"
}

# ends PID WIN: asks the window to close, waits closebound seconds, then kills.
ends() {
  local end=$((SECONDS + closebound))
  { [ -n "$2" ] && timeout 10 "$build/tests/xprobe" close "$2" >/dev/null 2>&1; } || kill -TERM "$1" 2>/dev/null || true
  while kill -0 "$1" 2>/dev/null && [ $SECONDS -lt $end ]; do sleep 0.05; done
  kill -KILL "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# Processor ticks used so far by all threads of PID, and its peak resident memory in MB.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
peakmb() { awk '/^VmHWM/ {printf "%.0f", $2 / 1024}' "/proc/$1/status" 2>/dev/null || echo -; }
# Keys and focus through xdotool, never waiting long on a window that went away.
keys() { timeout 10 xdotool "$@" >/dev/null 2>&1 || true; }
# percent A B SECONDS: processor ticks from A to B as a percentage of one core.
percent() { awk -v a="$1" -v b="$2" -v s="$3" -v hz="$(getconf CLK_TCK)" 'BEGIN {printf "%.0f", (b - a) * 100 / (s * hz)}'; }

# sweepplay PID WIN SECONDS: starts play from the menu, holds fire and sweeps
# the plane from side to side for so many seconds; prints the processor use
# meanwhile, as a percentage of one core.
sweepplay() {
  local pid=$1 w=$2 a b s
  keys windowfocus --sync "$w" key Return keydown Control_R
  a=$(ticks "$pid")
  for s in $(seq "$3"); do
    [ $((s % 4)) = 1 ] && keys keyup Left keydown Right
    [ $((s % 4)) = 3 ] && keys keyup Right keydown Left
    sleep 1
  done
  b=$(ticks "$pid")
  keys keyup Left keyup Right keyup Control_R
  percent "$a" "$b" "$3"
}

# The real programs' processor use and memory, run inside one Xvfb. Prints
# one line: menu %, play %, whether play lasted the minute, busy %, game MB, floor MB.
if [ "${1:-}" = "--usage" ]; then
  cd "$root/assets"
  cpumenu=- cpuplay=- inplay=- cpubusy=- peakgame=- peakfloor=-
  "${ORBIVANE_GAME:-$build/shell/orbivane}" >/dev/null 2>&1 &
  pid=$!
  w=$(finds $pid Orbivane)
  if [ -n "$w" ]; then
    sleep 1
    a=$(ticks $pid); sleep 5; b=$(ticks $pid)
    cpumenu=$(percent "$a" "$b" 5)
    echo "bench: the first minute of play, fire held and the plane swept side to side (60 s)" >&2
    cpuplay=$(sweepplay $pid "$w" 60)
    # The game screen shows the blue sky; the end screens are black.
    blue=$(timeout 10 "$build/tests/xprobe" region "$w" 0 0 200 100 | awk '{print $3}') || true
    inplay=$([ "${blue:-0}" -gt 40 ] && echo yes || echo no)
    peakgame=$(peakmb $pid)
  fi
  ends $pid "$w"

  echo "bench: a busy late-game scene, fire held (12 s)" >&2
  "$build/bench/play/bench_busyplay" >/dev/null 2>&1 &
  pid=$!
  w=$(finds $pid "Orbivane busy")
  if [ -n "$w" ]; then
    keys windowfocus --sync "$w" keydown Control_R
    sleep 2
    a=$(ticks $pid); sleep 10; b=$(ticks $pid)
    keys keyup Control_R
    cpubusy=$(percent "$a" "$b" 10)
  fi
  ends $pid "$w"

  echo "bench: the floor program's memory (6 s)" >&2
  "$build/bench/startup/bench_floor" >/dev/null 2>&1 &
  pid=$!
  w=$(finds $pid "Orbivane floor")
  if [ -n "$w" ]; then
    sleep 6
    peakfloor=$(peakmb $pid)
  fi
  ends $pid "$w"
  echo "$cpumenu $cpuplay $inplay $cpubusy $peakgame $peakfloor"
  exit 0
fi

# Fullscreen on a 1920 by 1080 screen, run inside one Xvfb of that size with
# a window manager to do the fullscreen. Prints the frame bench's line, then
# one line: processor use in play, %.
if [ "${1:-}" = "--fullscreen" ]; then
  openbox >/dev/null 2>&1 &
  wm=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break
    sleep 0.1
  done
  cd "$root/assets"
  timeout 120 "$build/bench/frame/bench_frame" fullscreen 2>/dev/null || true
  cpufull=-
  "${ORBIVANE_GAME:-$build/shell/orbivane}" --fullscreen >/dev/null 2>&1 &
  pid=$!
  w=$(finds $pid Orbivane)
  if [ -n "$w" ]; then
    sleep 2
    echo "bench: play in fullscreen, fire held and the plane swept side to side (20 s)" >&2
    cpufull=$(sweepplay $pid "$w" 20)
  fi
  ends $pid "$w"
  kill "$wm" 2>/dev/null || true
  echo "$cpufull"
  exit 0
fi

began=$SECONDS
say() { printf 'bench [%3d s]: %s\n' $((SECONDS - began)) "$*" >&2; }

say "packages, configuring and building the benchmarks (a few minutes on a fresh build, seconds after)"
bash "$root/scripts/install-deps.sh" test >/dev/null
# A fresh folder is made a release build; an existing one keeps its build type.
if [ -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" >/dev/null
else
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DORBIVANE_TESTS=ON >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target orbivane xprobe bench_startup bench_floor bench_busyplay bench_sky \
  bench_sim bench_frame bench_timer >/dev/null

# gbench BINARY FILTER: the real time of one Google Benchmark case, with its
# unit (empty when it fails or runs past ten minutes).
gbench() {
  timeout 600 "$1" --benchmark_filter="$2" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null |
    awk '/_median/ {print $2, $3; exit}' || true
}

say "start-up: the game and the floor program started alternately, 11 times each (20 to 40 s)"
timeout 900 bash "$xvfb" "$build/bench/startup/bench_startup" 10 >"$build/bench-startup.txt" 2>&1 || true
read -r gamestart floorstart <<<"$(sed -n 's/.*game \([0-9.]*\) ms, floor \([0-9.]*\) ms.*/\1 \2/p' \
  "$build/bench-startup.txt")"

say "sky painting, one busy tick, a whole game headless: three repetitions each (about 15 s)"
paint=$(gbench "$build/bench/backdrop/bench_sky" 'BM_paintsky/')
tick=$(gbench "$build/bench/sim/bench_sim" 'BM_busytick')
game=$(gbench "$build/bench/sim/bench_sim" 'BM_wholegame')

say "frames in a window: empty, sky alone, first seconds of play, busy late game (about 10 s)"
frame=$(cd "$root/assets" && timeout 120 bash "$xvfb" "$build/bench/frame/bench_frame" 2>"$build/bench-frame.err") || true
ms() { sed -n "s/.*$1 \([0-9.]*\) ms.*/\1/p" <<<"$frame"; }
empty=$(ms empty) sky=$(ms "sky alone") early=$(ms "first seconds") busy=$(ms busy)

say "fullscreen on a 1920 by 1080 screen: sky alone, busy late game, and play's processor use (about 40 s)"
full=$(XVFB_SCREEN=1920x1080x24 timeout 300 bash "$xvfb" bash "$0" --fullscreen 2>/dev/null) || true
fullsky=$(sed -n 's/.*fullscreen sky alone \([0-9.]*\) ms.*/\1/p' <<<"$full")
fullbusy=$(sed -n 's/.*fullscreen busy \([0-9.]*\) ms.*/\1/p' <<<"$full")
fullwindowsky=$(sed -n 's/.*window sky alone \([0-9.]*\) ms.*/\1/p' <<<"$full")
fullpicture=$(sed -n 's/^fullscreen \([0-9x]*\) picture.*/\1/p' <<<"$full")
cpufull=$(tail -n 1 <<<"$full")
[[ "${cpufull:-x}" =~ ^[0-9]+$ ]] || cpufull=-

say "the timer's rate over 30 s, alone, as a game's load would blur it"
timer=$(timeout 60 "$build/bench/bench_timer" 30 | sed -n 's/.*error \([-+0-9.]*\) %.*/\1/p') || true

say "processor use in the menu (6 s), then play and the floor's memory (about 90 s more)"
usage=$(timeout 300 bash "$xvfb" bash "$0" --usage) || true
read -r cpumenu cpuplay inplay cpubusy peakgame peakfloor <<<"${usage:-- - - - - -}"

# Verdicts. A figure that could not be measured is short of its target.
num() { [[ "$1" =~ ^[-+]?[0-9]+(\.[0-9]+)?$ ]]; }
# atmost X LIMIT: ok when X <= LIMIT.
atmost() { num "$1" && awk -v x="$1" -v l="$2" 'BEGIN {exit !(x <= l)}' && echo ok || echo short; }
# within X LIMIT: ok when |X| <= LIMIT.
within() { num "$1" && awk -v x="$1" -v l="$2" 'BEGIN {exit !(x <= l && -x <= l)}' && echo ok || echo short; }
# ratio A B: A / B to two places, or "-".
ratio() { num "$1" && num "$2" && awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}' || echo -; }
# inus, inms "N UNIT": the figure in microseconds or in milliseconds, for the targets below.
inus() { awk '{v = $1; if ($2 == "ns") v /= 1000; if ($2 == "ms") v *= 1000; if ($2 == "s") v *= 1e6; print v}' <<<"$1"; }
inms() { awk '{v = $1; if ($2 == "ns") v /= 1e6; if ($2 == "us") v /= 1000; if ($2 == "s") v *= 1000; print v}' <<<"$1"; }

startratio=$(ratio "$gamestart" "$floorstart")
emptyratio=$(ratio "$empty" "$sky")
earlyratio=$(ratio "$early" "$sky")
busyratio=$(ratio "$busy" "$sky")
memratio=$(ratio "$peakgame" "$peakfloor")
fullskyratio=$(ratio "$fullsky" "$fullwindowsky")
fullbusyratio=$(ratio "$fullbusy" "$fullwindowsky")
playnote=""
[ "$inplay" = no ] && playnote=" (game over early)"

say "done"
printf '\n%-44s %-26s %-22s %s\n' "measure" "figure" "target" "result"
printf '%-44s %-26s %-22s %s\n' "--------------------------------------------" "--------------------------" \
  "----------------------" "-----"
row() { printf '%-44s %-26s %-22s %s\n' "$1" "$2" "$3" "$4"; }
row "start-up to first frame, floor program" "${floorstart:--} ms" "(the base)" "-"
row "start-up to first frame, game" "${gamestart:--} ms (${startratio}x floor)" "<= 1.2x floor" \
  "$(atmost "$startratio" 1.2)"
row "sky painting (745,464 samples)" "${paint:--}" "under 20 ms" "$(atmost "$(inms "${paint:-x ms}")" 20)"
row "one busy tick" "${tick:--}" "under 140 us" "$(atmost "$(inus "${tick:-x us}")" 140)"
row "whole game, 43,251 ticks, headless" "${game:--}" "under 0.2 s" "$(atmost "$(inms "${game:-x ms}")" 200)"
row "frame with the sky alone" "${sky:--} ms (1.00x)" "(the base)" "-"
row "empty frame (clear and swap)" "${empty:--} ms (${emptyratio}x sky)" "(below the base)" \
  "$(atmost "$emptyratio" 1.0)"
row "frame in play, first seconds" "${early:--} ms (${earlyratio}x sky)" "<= 1.2x sky alone" \
  "$(atmost "$earlyratio" 1.2)"
row "frame in play, busy late game" "${busy:--} ms (${busyratio}x sky)" "<= 2.0x sky alone" \
  "$(atmost "$busyratio" 2.0)"
row "fullscreen ${fullpicture:-?} sky alone" "${fullsky:--} ms (${fullskyratio}x sky)" "(reported)" "-"
row "fullscreen ${fullpicture:-?} busy late game" "${fullbusy:--} ms (${fullbusyratio}x sky)" "within a tick, 14 ms" \
  "$(atmost "${fullbusy:-x}" 14)"
row "CPU in play, fullscreen 1920x1080" "${cpufull} % of a core" "(reported)" "-"
row "timer rate over 30 s" "${timer:--} %" "within 0.5 %" "$(within "${timer:-x}" 0.5)"
row "CPU in the menu" "${cpumenu} % of a core" "<= 10 %" "$(atmost "$cpumenu" 10)"
row "CPU in the first minute of play" "${cpuplay} % of a core${playnote}" "<= 30 %" "$(atmost "$cpuplay" 30)"
row "CPU in a busy late-game scene" "${cpubusy} % of a core" "<= 30 % (play's)" "$(atmost "$cpubusy" 30)"
row "peak resident memory, floor program" "${peakfloor} MB" "(the base)" "-"
row "peak resident memory, game" "${peakgame} MB (${memratio}x floor)" "<= 1.15x floor" \
  "$(atmost "$memratio" 1.15)"
echo
echo "Start-up step by step, for the game and the floor: $build/bench-startup.txt"
