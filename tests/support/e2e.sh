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
# Focus is waited for, with a bound: a window that is gone or never takes
# the focus would keep xdotool's wait going for ever.
key() { local w=$1; shift; timeout 10 xdotool windowfocus --sync "$w" 2>/dev/null; xdotool key --delay 30 "$@"; }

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
ENDLINE="40 326 712 38"          # the end screens' white "Press Enter ..." under the big words
LEFTWORD="70 190 70 60"          # the left of the big words: the "G" of "Game over" and the
                                 # "P" of "Paused"; "You win!" starts right of it

GREEN="25 255 25 12"
WHITE="255 255 255 12"
GREY="128 128 128 40"            # the health text, white shaded by the game's lights

# pixels WIN REGION COLOUR: pixels of a colour in a region. WIN may also be a
# screenshot (a PPM file), read in place of the window.
pixels() { local w=$1; shift; "$XPROBE" count "$w" $1 $2 $3 $4 $5 $6 $7 $8; }

# shows WIN REGION COLOUR [MIN]: true when at least MIN (200) such pixels are there.
shows() { [ "$(pixels "$1" $2 $3 $4 $5 $6 $7 $8 $9)" -ge "${10:-200}" ]; }

# lacks WIN REGION COLOUR: true when fewer than 20 such pixels are there.
lacks() { [ "$(pixels "$1" $2 $3 $4 $5 $6 $7 $8 $9)" -lt 20 ]; }

# foreground WIN REGION: pixels that are neither black nor sky.
foreground() { "$XPROBE" centroid "$1" $2 $3 $4 $5 | cut -d' ' -f3; }

# The signs the screens are told apart by: "NAME region colour threshold",
# the sign standing when the region holds at least that many pixels of the
# colour (FG: of anything neither black nor sky). Each threshold lies far from
# the counts of the screens with and without the sign, which
# screenchecks_e2e.sh measures and prints.
SIGNS=(
  "title $TITLE GREEN 2000"        # the menu
  "returnline $RETURNLINE GREEN 1000"  # the instructions
  "health $HEALTH GREY 800"        # the game, also under pause and the end screens
  "bigtext $BIGTEXT WHITE 5000"    # "Paused", "Game over", "You win!"
  "endline $ENDLINE WHITE 3000"    # the end screens' second line (and the menu's entries)
  "leftword $LEFTWORD WHITE 800"   # "Game over" or "Paused", not "You win!"
  "cursor0 $CURSOR0 FG 300"        # the menu cursor beside each entry
  "cursor1 $CURSOR1 FG 300"
  "cursor2 $CURSOR2 FG 300"
)

# signcount WIN NAME: the count of the sign's colour in its region.
signcount() {
  local s f
  for s in "${SIGNS[@]}"; do
    read -ra f <<<"$s"
    [ "${f[0]}" = "$2" ] || continue
    if [ "${f[5]}" = FG ]; then foreground "$1" "${f[@]:1:4}"
    else local colour=${f[5]}; pixels "$1" "${f[@]:1:4}" ${!colour}; fi
    return
  done
  echo "no sign $2" >&2
  return 2
}

# signthreshold NAME: the count from which the sign stands.
signthreshold() {
  local s f
  for s in "${SIGNS[@]}"; do
    read -ra f <<<"$s"
    [ "${f[0]}" = "$1" ] && { echo "${f[6]}"; return; }
  done
  return 2
}

# sign WIN NAME: true when the sign stands on the screen.
sign() { [ "$(signcount "$1" "$2")" -ge "$(signthreshold "$2")" ]; }

# The screen checks, each true on its own screen and on no other (proven by
# screenchecks_e2e.sh): the menu, the instructions, the game in play, paused,
# lost and won.
ismenu() { sign "$1" title; }
isinstructions() { sign "$1" returnline; }
isgame() { sign "$1" health && ! sign "$1" bigtext; }
ispaused() { sign "$1" health && sign "$1" bigtext && ! sign "$1" endline; }
islost() { sign "$1" health && sign "$1" bigtext && sign "$1" endline && sign "$1" leftword; }
iswon() { sign "$1" health && sign "$1" bigtext && sign "$1" endline && ! sign "$1" leftword; }

# cursoronly WIN N: true when the menu is shown with its saucer cursor beside
# entry N (0 Play, 1 Instructions, 2 Exit) and beside no other.
cursoronly() {
  local w=$1 want=$2 i
  ismenu "$w" || return 1
  for i in 0 1 2; do
    if sign "$w" "cursor$i"; then [ $i -eq "$want" ] || return 1
    else [ $i -ne "$want" ] || return 1; fi
  done
}

# planex WIN: the x of the plane's centre: the centre of the largest patch in
# its strip, so a bomb or a missile passing by does not move it.
planex() { "$XPROBE" blob "$1" $PLANEBAND | cut -d' ' -f1; }

# snapshot WIN: a digest of the whole picture.
snapshot() { import -window "$1" rgb:- 2>/dev/null | md5sum | cut -d' ' -f1; }

# screenshot WIN FILE: the window's picture as a PPM file the checks can read.
screenshot() { import -window "$1" -depth 8 ppm:"$2" 2>/dev/null; }

# word TYPE NAME [VALUE]: sets the running game's global NAME, a TYPE, to
# VALUE when given, and leaves the value it then holds in WORD, as a debugger
# does, through its symbol's address: the symbol table is enough and a
# release build without debug information serves as well (gdb reads none,
# even where there is some). Where the debugger may not attach the test is
# skipped (status 77); any other failure of gdb fails it with gdb's own words.
WORD=""
word() {
  local type=$1 name=$2 out status scope
  local commands=()
  command -v gdb >/dev/null || fail "gdb is needed to reach $name in the game"
  [ $# -ge 3 ] && commands+=(-ex "set var *($type*)&$name = $3")
  commands+=(-ex 'echo value=' -ex "output *($type*)&$name" -ex 'echo \n' -ex detach)
  out=$(timeout 60 gdb -nx -batch --readnever -p "$GAMEPID" "${commands[@]}" 2>&1)
  status=$?
  if grep -qE 'ptrace: Operation not permitted|Could not attach to process' <<<"$out"; then
    scope=$(cat /proc/sys/kernel/yama/ptrace_scope 2>/dev/null || echo "not set")
    echo "SKIP: gdb may not attach to the game here (ptrace refused; kernel.yama.ptrace_scope is $scope):" \
      "$(grep -m1 -E 'ptrace:|Could not attach' <<<"$out")"
    exit 77
  fi
  [ $status -eq 124 ] && fail "gdb did not finish within 60 s on $name; its output:"$'\n'"$out"
  WORD=$(sed -n 's/^value=\(-\{0,1\}[0-9][0-9]*\)$/\1/p' <<<"$out")
  if [ $status -ne 0 ] || [ -z "$WORD" ] || { [ $# -ge 3 ] && [ "$WORD" != "$3" ]; }; then
    local doing="read $name" hint=""
    [ $# -ge 3 ] && doing="set $name to $3"
    grep -q 'No symbol' <<<"$out" && hint=": the game has no symbol table (stripped?)"
    fail "gdb could not $doing in the game (gdb's status $status)$hint; what gdb said:"$'\n'"$(
      grep -vE '^\[(New LWP|New Thread|Thread debugging)' <<<"$out")"
  fi
}

# start_openbox DIR: a window manager for the test's display, openbox on a
# configuration of its own (written in DIR, with its output) binding no key
# or button, so that F11, Alt+Enter and every click reach the game whatever
# the machine's own configuration says. It is up once it names itself on the
# root window; WMPID is its process, for the test's end to stop.
start_openbox() {
  cat >"$1/openbox.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <keyboard></keyboard>
  <mouse></mouse>
</openbox_config>
XML
  openbox --sm-disable --config-file "$1/openbox.xml" >"$1/openbox.log" 2>&1 &
  WMPID=$!
  wait_until 20 wm_up || fail "openbox did not come up; it said: $(cat "$1/openbox.log")"
}
wm_up() {
  local check
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p')
  [ -n "$check" ] && xprop -id "$check" _NET_WM_NAME 2>/dev/null | grep -q '"Openbox"'
}
