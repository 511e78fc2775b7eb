# The X server killed at any moment of the game's start-up, and after its
# menu is up: however far the game has got (opening the display, making the
# window and its GL context inside Mesa, drawing), it ends with a line of
# its own and status 1. Never Xlib's words, its exit, a crash or a core.
# Each run has an Xvfb of its own to kill (with-xvfb.sh names it). The
# delays sweep start-up in steps of 10 ms from 50 to 500 ms; the moment Mesa
# is waiting on the server falls somewhere in there on any machine.
#   killed_server.sh            every delay, then once after the menu is up
#   killed_server.sh --one MS   one run in the current display (MS, or "menu")
source "$E2ELIB"
here=$(dirname "$0")

# The game's own lines; anything else said is a fault.
ownlines='^(error: could not open the game window|orbivane: the connection to the display was lost; the game ends|orbivane: no display to open a window on; .*)$'
# Without X, SDL tries Wayland, whose library says this of an unset folder.
waylandnoise='^error: XDG_RUNTIME_DIR is invalid or not set in the environment\.$'

if [ "${1:-}" = --one ]; then
  at=$2
  server=${WITH_XVFB_PID:?the server started by with-xvfb.sh}
  (cd "$ORBIVANE_ASSETS" && ORBIVANE_STARTUP_TIMES=1 exec "$ORBIVANE") >"$GAMELOG" 2>&1 &
  GAMEPID=$!
  if [ "$at" = menu ]; then
    menu() { grep -q "orbivane-startup first frame" "$GAMELOG"; }
    wait_until 60 menu || fail "no first frame"
    sleep 0.5
  else
    sleep "$(printf '%d.%03d' $((at / 1000)) $((at % 1000)))"
  fi
  kill -KILL "$server"
  wait_until 60 game_exited || fail "killed at $at ms: the game did not end"
  said=$(grep -v '^orbivane-startup ' "$GAMELOG" | grep -Ev "$waylandnoise")
  [ "$GAMESTATUS" -eq 1 ] || fail "killed at $at ms: exit status $GAMESTATUS"
  [ -n "$said" ] || fail "killed at $at ms: the game ended without a word"
  stray=$(grep -Ev "$ownlines" <<<"$said")
  [ -z "$stray" ] || fail "killed at $at ms: the game said what is not its own: $stray"
  echo "$at $(head -n1 <<<"$said")"
  exit 0
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT
runs=0
for at in $(seq 50 10 500) menu; do
  bash "$here/../support/with-xvfb.sh" bash "$0" --one "$at" >>"$log" 2>&1 ||
    { cat "$log" >&2; echo "FAIL: killed at $at" >&2; exit 1; }
  runs=$((runs + 1))
done
echo "the server killed in $runs runs (50 to 500 ms in 10 ms steps, and after the menu): status 1 and the game's own line each time"
cut -d' ' -f2- "$log" | sort | uniq -c
