# Helpers for the end-to-end tests, sourced by each test script. They drive
# the real program in the Xvfb display the test runs in; every wait polls with
# a bound instead of sleeping a fixed time.
set -u
: "${ORBIVANE:?path of the game}" "${ORBIVANE_ASSETS:?assets folder}" "${XPROBE:?path of xprobe}"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

GAMEPID=""
GAMELOG=$(mktemp)
GAMEDIR=$ORBIVANE_ASSETS

fail() {
  echo "FAIL: $*" >&2
  [ -s "$GAMELOG" ] && { echo "--- game output:" >&2; cat "$GAMELOG" >&2; }
  exit 1
}

# start_game [dir]: starts the game in dir (the assets folder by default).
start_game() {
  GAMEDIR=${1:-$ORBIVANE_ASSETS}
  (cd "$GAMEDIR" && exec "$ORBIVANE") >"$GAMELOG" 2>&1 &
  GAMEPID=$!
}

# stop_game: ends the game and removes its log. TERM becomes a quit event
# that only the main loop reads, and a game held by an error box never reads
# it, so a game still there 5 s later is killed. SDL shows the box in a
# process of its own, a child of the game's that would outlive it: that
# child goes too.
stop_game() {
  if [ -n "$GAMEPID" ] && kill -0 "$GAMEPID" 2>/dev/null; then
    local end=$((SECONDS + 5)) boxes
    boxes=$(pgrep -P "$GAMEPID")
    kill -TERM "$GAMEPID" 2>/dev/null
    while kill -0 "$GAMEPID" 2>/dev/null && [ $SECONDS -lt $end ]; do sleep 0.05; done
    kill -KILL "$GAMEPID" $boxes 2>/dev/null
    wait "$GAMEPID" 2>/dev/null
  fi
  rm -f "$GAMELOG"
}
trap stop_game EXIT

# wait_until SECONDS command...: polls every 50 ms until the command succeeds.
wait_until() {
  local limit=$1; shift
  local end=$((SECONDS + limit))
  until "$@"; do
    [ $SECONDS -ge $end ] && return 1
    sleep 0.05
  done
}

# find_window NAME: the id of a mapped window with exactly this title.
find_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1; }

# wait_window NAME [SECONDS]: waits for the window and prints its id.
wait_window() {
  local name=$1 limit=${2:-20} end=$((SECONDS + ${2:-20})) id=""
  while [ -z "$id" ]; do
    id=$(find_window "$name")
    [ -n "$id" ] && break
    [ $SECONDS -ge $end ] && return 1
    kill -0 "$GAMEPID" 2>/dev/null || return 1
    sleep 0.05
  done
  echo "$id"
}

# game_exited: true once the game process has ended; its status is then in GAMESTATUS.
game_exited() {
  if kill -0 "$GAMEPID" 2>/dev/null; then return 1; fi
  wait "$GAMEPID"
  GAMESTATUS=$?
  return 0
}

# key WIN KEY...: sends key presses to the game window.
key() { local w=$1; shift; xdotool windowfocus --sync "$w" 2>/dev/null; xdotool key --delay 30 "$@"; }

# click WIN X Y: a left click at client coordinates.
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }

# region WIN X Y W H: mean and max of red, green and blue in a rectangle.
region() { "$XPROBE" region "$@"; }

# count WIN X Y W H R G B TOL: pixels near a colour in a rectangle.
count() { "$XPROBE" count "$@"; }

# Where things stand in the 792 by 571 client area of the 800 by 600 window
# (client pixels).
TITLE="195 152 400 30"           # the lower half of the green "Orbivane" on the menu,
                                 # below where the instructions' heading reaches
PLAYTEXT="320 255 100 45"        # the white menu entries
INSTRTEXT="320 318 260 38"
EXITTEXT="320 380 90 38"
MENUTEXT="310 230 482 220"       # all three entries, right of the cursor
CURSOR0="190 256 100 55"         # the saucer cursor beside each entry
CURSOR1="190 320 100 55"
CURSOR2="190 382 100 55"
RETURNLINE="160 370 470 32"      # the instructions' green last line, "Press Enter ..."
HEALTH="15 25 225 35"            # the health text, top left
PLANEBAND="0 435 792 105"        # the strip the plane flies in
BIGTEXT="60 162 672 114"         # "Game over" / "You win!" / "Paused"

GREEN="25 255 25 12"
WHITE="255 255 255 12"

# pixels WIN REGION COLOUR: pixels of a colour in a region.
pixels() { local w=$1; shift; "$XPROBE" count "$w" $1 $2 $3 $4 $5 $6 $7 $8; }

# shows WIN REGION COLOUR [MIN]: true when at least MIN (200) such pixels are there.
shows() { [ "$(pixels "$1" $2 $3 $4 $5 $6 $7 $8 $9)" -ge "${10:-200}" ]; }

# lacks WIN REGION COLOUR: true when fewer than 20 such pixels are there.
lacks() { [ "$(pixels "$1" $2 $3 $4 $5 $6 $7 $8 $9)" -lt 20 ]; }

# foreground WIN REGION: pixels that are neither black nor sky.
foreground() { "$XPROBE" centroid "$1" $2 $3 $4 $5 | cut -d' ' -f3; }

# cursoronly WIN N: true when the menu's saucer cursor stands beside entry N
# (0 Play, 1 Instructions, 2 Exit) and beside no other.
cursoronly() {
  local w=$1 want=$2 i=0 r
  for r in "$CURSOR0" "$CURSOR1" "$CURSOR2"; do
    if [ "$(foreground "$w" $r)" -ge 100 ]; then [ $i -eq "$want" ] || return 1
    else [ $i -ne "$want" ] || return 1; fi
    i=$((i + 1))
  done
}

# planex WIN: the x of the plane's centre.
planex() { "$XPROBE" centroid "$1" $PLANEBAND | cut -d' ' -f1; }

# snapshot WIN: a digest of the whole picture.
snapshot() { import -window "$1" rgb:- 2>/dev/null | md5sum | cut -d' ' -f1; }
