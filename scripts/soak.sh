#!/usr/bin/env bash
# Soak: the real program under Xvfb, played by a monkey of random keys and
# clicks. It must never crash or hang, must answer the close request with
# status 0, and its resident memory may grow by less than 1 MB after the first
# minute. The first minute is warm-up: the renderer keeps the memory of the
# busiest frame it has drawn so far, and the monkey's game grows busier as it
# goes on. After it, resident memory breathes by about 3 MB: frames take
# memory as they draw and the game gives the heap's free pages back every ten
# seconds. What the game holds is the floor it falls back to, so memory is
# read every 100 ms and each side of the comparison is the lowest reading of
# its stretch, the first and the second half of the time after the first
# minute, each at least 15 s long so that it holds a giving back or more.
#   soak.sh GAME [SECONDS]   (90 seconds by default, 300 with ORBIVANE_LONG set)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
game=${1:?path of the game}
long=90
[ -n "${ORBIVANE_LONG:-}" ] && long=300
seconds=${2:-$long}
[ "$seconds" -ge 90 ] || { echo "soak: needs at least 90 seconds, a minute of warm-up and two stretches of 15 s after it" >&2; exit 2; }
echo "soak: $seconds s of random keys and clicks in the real program under Xvfb, a line every 15 s"
exec bash "$root/tests/support/with-xvfb.sh" bash -c '
set -u
game=$1 seconds=$2 root=$3
xprobe=$root/build/tests/xprobe
export SDL_AUDIODRIVER=dummy
cd "$root/assets"

# The game and its log, a file in a folder of this run alone. Whichever way
# the soak ends, the game is asked to end (TERM), given 5 s, then killed; on
# a failure its output is shown; and the folder goes.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/orbivane-soak.XXXXXX") || exit 1
log=$scratch/game.log
pid="" reader=""
finish() {
  local status=$? end=$((SECONDS + 5))
  [ -n "$reader" ] && kill "$reader" 2>/dev/null
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid" 2>/dev/null
    while kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $end ]; do sleep 0.05; done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  fi
  if [ $status -ne 0 ] && [ -s "$log" ]; then echo "soak: the game said:"; tail -n 40 "$log"; fi
  rm -rf "$scratch"
}
trap finish EXIT
trap "exit 129" HUP
trap "exit 130" INT
trap "exit 143" TERM

"$game" >"$log" 2>&1 &
pid=$!
win=""
end=$((SECONDS + 20))
until [ -n "$win" ]; do
  kill -0 $pid 2>/dev/null || { echo "soak: the game ended before its window showed"; exit 1; }
  [ $SECONDS -lt $end ] || { echo "soak: no window in 20 s"; exit 1; }
  sleep 0.05
  win=$(xdotool search --onlyvisible --name "^Orbivane\$" 2>/dev/null | head -n1)
done
timeout 10 xdotool windowfocus --sync "$win" || { echo "soak: the window took no focus in 10 s"; exit 1; }

rss() { awk "/^VmRSS/ {print \$2}" /proc/$pid/status; }
keys=(Return Escape p Left Right Control_R "Down Up" "Up Down" space a Tab)
start=$SECONDS
# The memory reader: "seconds-since-start resident-kB" every 100 ms.
( while kill -0 "$pid" 2>/dev/null; do r=$(rss 2>/dev/null) && [ -n "$r" ] && echo "$((SECONDS - start)) $r"; sleep 0.1; done ) >"$scratch/resident" &
reader=$!
events=0
report=15
RANDOM=2026
while [ $((SECONDS - start)) -lt "$seconds" ]; do
  kill -0 $pid 2>/dev/null || { echo "soak: the game died after $((SECONDS - start)) s"; exit 1; }
  case $((RANDOM % 4)) in
    0) # hold a steering or fire key for a moment
       k=$(printf "%s" "Left Right Control_R" | tr " " "\n" | sed -n "$((RANDOM % 3 + 1))p")
       xdotool keydown "$k"; sleep 0.$((RANDOM % 3 + 1)); xdotool keyup "$k" ;;
    1) # a click anywhere in the 792 by 571 client area but on the Exit band of the menu
       x=$((RANDOM % 792)); y=$((RANDOM % 571))
       if [ $x -ge 150 ] && [ $x -le 610 ] && [ $y -ge 360 ] && [ $y -le 440 ]; then y=$((y - 120)); fi
       xdotool mousemove --window "$win" $x $y click 1 ;;
    *) # Down and Up come in pairs, so the highlight never rests on Exit
       xdotool key --delay 20 ${keys[$((RANDOM % ${#keys[@]}))]} ;;
  esac
  events=$((events + 1))
  now=$((SECONDS - start))
  if [ $now -ge $report ]; then
    echo "soak: $now s of $seconds, $events events, resident $(( $(rss) / 1024 )) MB"
    report=$((report + 15))
  fi
  if [ -n "${SOAK_TRACE:-}" ] && [ $((events % 50)) -eq 0 ]; then echo "t=$((SECONDS - start)) rss=$(rss) anon=$(awk "/^RssAnon/ {print \$2}" /proc/$pid/status)"; fi
  sleep 0.0$((RANDOM % 5))
done
peak=$(awk "/^VmHWM/ {print \$2}" /proc/$pid/status)
timeout 10 "$xprobe" close "$win"
end=$((SECONDS + 10))
while kill -0 $pid 2>/dev/null && [ $SECONDS -lt $end ]; do sleep 0.05; done
if kill -0 $pid 2>/dev/null; then echo "soak: the game did not answer the close request in 10 s"; exit 1; fi
wait $pid; status=$?
pid=""
wait "$reader" 2>/dev/null; reader=""
half=$((60 + (seconds - 60) / 2))
# floor FROM TO: the lowest reading from second FROM up to, not including, TO.
floor() { awk -v a="$1" -v b="$2" "\$1 >= a && \$1 < b && (m == \"\" || \$2 < m) { m = \$2 } END { print m }" "$scratch/resident"; }
baseline=$(floor 60 "$half")
final=$(floor "$half" "$seconds")
[ -n "$baseline" ] && [ -n "$final" ] || { echo "soak: memory was not read in both stretches after the first minute"; exit 1; }
growth=$((final - baseline))
echo "soak: $seconds s, $events monkey events; resident memory falls back to $baseline kB from 60 to $half s and to $final kB from $half to $seconds s (growth $growth kB); peak $peak kB; exit status $status"
[ $status -eq 0 ] || { echo "soak: exit status $status"; exit 1; }
[ $growth -lt 1024 ] || { echo "soak: resident memory grew by $growth kB"; exit 1; }
' soak "$game" "$seconds" "$root"
