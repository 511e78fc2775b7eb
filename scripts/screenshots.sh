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
xdotool windowfocus --sync "$w"
sleep 1
import -window "$w" "$root/docs/menu.png"
xdotool key Down Return; sleep 0.5
import -window "$w" "$root/docs/instructions.png"
xdotool key Return Up Return
# Play a little: weave and fire until a few saucers are about.
for i in $(seq 24); do
  if [ $((i % 8)) -lt 4 ]; then k=Right; else k=Left; fi
  xdotool keydown $k keydown Control_R; sleep 0.4; xdotool keyup $k keyup Control_R
done
import -window "$w" "$root/docs/play.png"
' shots "$root" "$game"
