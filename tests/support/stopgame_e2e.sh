# stop_game's own test: a game showing its "could not open the game window"
# box (the preloaded library refuses every OpenGL context) and stopped, as a
# debugger stops it, does not act on TERM until it goes on, so stop_game
# must kill it after its bound instead of waiting for it for ever, and with
# it the process SDL shows the box in. A watchdog ends the wait after 30 s,
# so a stop_game without a bound fails here at once, not at the time-out.
#   stopgame_e2e.sh NOCONTEXT_LIBRARY
source "$E2ELIB"
source "$(dirname "$E2ELIB")/errors.sh"
NOCONTEXT=$1

watchdog=""
trap '[ -n "$watchdog" ] && kill "$watchdog" 2>/dev/null; stop_game' EXIT

(cd "$ORBIVANE_ASSETS" && LD_PRELOAD=$NOCONTEXT exec "$ORBIVANE") >"$GAMELOG" 2>&1 &
GAMEPID=$!
wait_until 60 box_window >/dev/null || fail "no error box from a game that has no context"
kill -0 "$GAMEPID" 2>/dev/null || fail "the game ended with its box up"
game=$GAMEPID
boxes=$(pgrep -P "$game" | paste -sd' ')
[ -n "$boxes" ] || echo "(this SDL shows its box in the game's own process)"

# The game must be held, not just slow to end: still there 2 s after a TERM
# of its own.
kill -STOP "$game"
kill -TERM "$game"
sleep 2
kill -0 "$game" 2>/dev/null || fail "the stopped game ended at TERM: nothing here holds it"

trap 'fail "stop_game still waited for the game 30 s after it began"' USR1
(sleep 30 && kill -USR1 $$) &
watchdog=$!
begun=$SECONDS
stop_game
kill "$watchdog" 2>/dev/null
watchdog=""
# running PID: true while the process is there and not a zombie waiting for
# its new parent to collect it.
running() { [ -r "/proc/$1/stat" ] && [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" != Z ]; }
for pid in $game $boxes; do
  wait_until 5 eval "! running $pid" || fail "process $pid (the game or its box) still runs after stop_game"
done
echo "stop_game ended a game held by its error box, and the box's process ($boxes), in $((SECONDS - begun)) s"
