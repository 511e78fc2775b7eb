#!/usr/bin/env bash
# Takes the README's screenshots of the real game in an Xvfb display:
# docs/menu.png, docs/instructions.png and docs/play.png.
#   bash scripts/screenshots.sh [path of the built game]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-$root/build/shell/orbivane}
exec bash "$root/tests/support/with-xvfb.sh" bash -c '
set -eu
root=$1 game=$2
export SDL_AUDIODRIVER=dummy
cd "$root/assets"
"$game" >/dev/null 2>&1 &
pid=$!
trap "kill $pid 2>/dev/null" EXIT
for _ in $(seq 200); do w=$(xdotool search --onlyvisible --name "^Orbivane\$" | head -n1); [ -n "$w" ] && break; sleep 0.05; done
# green X Y W H: the rectangle of the client area holds green text, so waits
# below go by what is on the screen, not by how busy the machine is.
green() {
  local v
  v=$(import -window "$w" -crop "$3x$4+$1+$2" +repage -format "%[fx:mean.g-mean.r]" info: 2>/dev/null) || return 1
  awk -v v="$v" "BEGIN { exit !(v > 0.05) }"
}
waitfor() { for _ in $(seq 400); do "$@" && return 0; sleep 0.05; done; echo "screen never showed: $*" >&2; exit 1; }
xdotool windowfocus --sync "$w"
waitfor green 195 152 400 30    # the menu title, below where the instructions heading reaches
sleep 1                         # the cursor swings a little
import -window "$w" "$root/docs/menu.png"
xdotool key Down Return
waitfor green 160 370 470 32    # the instructions, green "Press Enter ..." line
import -window "$w" "$root/docs/instructions.png"
xdotool key Return Up Return
# Play a little: weave and fire for ten seconds, until a few saucers are
# about; timed by the clock, so a busy machine does not play on for minutes.
i=0 end=$((SECONDS + 10))
while [ $SECONDS -lt $end ]; do
  if [ $((i % 8)) -lt 4 ]; then k=Right; else k=Left; fi
  xdotool keydown $k keydown Control_R; sleep 0.4; xdotool keyup $k keyup Control_R
  i=$((i + 1))
done
import -window "$w" "$root/docs/play.png"
' shots "$root" "$game"
