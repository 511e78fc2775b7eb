# The X server killed at every point the game's start-up reaches, and once
# its menu is up: however far the game has got, it ends with its own line
# for that point and status 1. Never Xlib's words, its exit, SIGPIPE's
# death, a crash or a core. The game is held at each start-up mark
# (ORBIVANE_STARTUP_STOP), the server killed and gone, and the game let
# go on, so each run kills at the same point on a machine of any speed.
# Each run has an Xvfb of its own to kill (with-xvfb.sh names it).
#   killed_server.sh             every point, each in a server of its own
#   killed_server.sh --one MARK  one run in the current display (MARK, or "menu")
source "$E2ELIB"
here=$(dirname "$0")

# The points, in start-up's order, and the line the game ends with when its
# server is killed there: before the display is opened, that it does not
# answer; before the first frame, start-up's own; after it, the lost display's.
nodisplay="orbivane: no display to open a window on: the X server of DISPLAY=${DISPLAY:-} does not answer"
startup="error: could not open the game window"
lost="orbivane: the connection to the display was lost; the game ends"
marks=("loaded" "models" "display" "sound" "sdl window" "window" "font" "sky box" "ticker and light" "music"
       "first frame" "menu")
declare -A said=([loaded]=$nodisplay [models]=$nodisplay [first frame]=$lost [menu]=$lost)

# state PID: the process's state letter (T stopped, Z ended), empty once it is gone.
state() { sed -n 's/^[^)]*) \(.\).*/\1/p' "/proc/$1/stat" 2>/dev/null; }

if [ "${1:-}" = --one ]; then
  at=$2
  server=${WITH_XVFB_PID:?the server started by with-xvfb.sh}
  stopat=$at
  [ "$at" = menu ] && stopat=""
  # No Wayland display to fall back on: the X server is the game's only one.
  (cd "$ORBIVANE_ASSETS" && ORBIVANE_STARTUP_TIMES=1 ORBIVANE_STARTUP_STOP=$stopat \
    exec env -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR "$ORBIVANE") >"$GAMELOG" 2>&1 &
  GAMEPID=$!
  if [ "$at" = menu ]; then
    win=$(wait_window Orbivane 60) || fail "no window"
    onmenu() { ismenu "$win"; }
    wait_until 60 onmenu || fail "no menu"
  else
    held() { [ "$(state "$GAMEPID")" = T ]; }
    wait_until 60 held || fail "the game did not stop at '$at'"
  fi
  kill -KILL "$server"
  # The server's connections close as it dies, before it is a zombie.
  dead() { local s; s=$(state "$server"); [ -z "$s" ] || [ "$s" = Z ]; }
  wait_until 20 dead || fail "the X server did not die"
  kill -CONT "$GAMEPID"
  wait_until 60 game_exited || fail "killed at '$at': the game did not end"
  words=$(grep -v '^orbivane-startup ' "$GAMELOG")
  expected=${said[$at]:-$startup}
  [ "$GAMESTATUS" -eq 1 ] || fail "killed at '$at': exit status $GAMESTATUS"
  [ "$words" = "$expected" ] || fail "killed at '$at': the game said '$words', not '$expected'"
  echo "$at: $words"
  exit 0
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT
for at in "${marks[@]}"; do
  bash "$here/../support/with-xvfb.sh" bash "$0" --one "$at" >>"$log" 2>&1 ||
    { cat "$log" >&2; echo "FAIL: killed at '$at'" >&2; exit 1; }
done
echo "the server killed at each of ${#marks[@]} points of start-up and in the menu: status 1 and the game's line for the point each time"
cat "$log"
