# Shared by the fault tests, sourced after e2e.sh and errors.sh: a copy of
# the game's files to spoil, and one start of the game in it that must show
# exactly the expected error boxes, reach its window (and the green title
# when the font is sound), keep running and close cleanly.
#   faults script args: BOXLOG_LIBRARY
BOXLIB=$1

# An X server resets itself whenever its last client leaves, and a game
# connecting during the reset fails to; a client that stays keeps it up.
xprop -root -spy >/dev/null 2>&1 &
holder=$!
work=$(mktemp -d)
chmod 755 "$work"
trap 'stop_game; kill "$holder" 2>/dev/null; chmod -R u+rwX "$work" 2>/dev/null; rm -rf "$work"' EXIT

# fresh NAME: a new folder holding every file of the assets folder.
fresh() {
  rm -rf "${work:?}/$1"
  mkdir -p "$work/$1"
  cp -r "$ORBIVANE_ASSETS"/. "$work/$1"/
  chmod 755 "$work/$1"
  echo "$work/$1"
}

now_ms() { echo $(( ${EPOCHREALTIME/./} / 1000 )); }

# game_cpu: whole seconds of processor time the game has used so far.
ticks=$(getconf CLK_TCK)
game_cpu() { awk -v hz="$ticks" '{ print int(($14 + $15) / hz) }' "/proc/$GAMEPID/stat" 2>/dev/null || echo 0; }

# await_window: prints the game window's id once it shows. Reading a spoiled
# file costs the game processor time, and on a machine busy with other work
# the wall time that takes can be many times longer; so a reader that is too
# slow is caught by the game's own processor time (30 s), a game that waits
# on something forever by a wall time (200 s), and a game that ends by itself.
await_window() {
  local id end=$((SECONDS + 200))
  until id=$(find_window Orbivane) && [ -n "$id" ]; do
    kill -0 "$GAMEPID" 2>/dev/null || return 1
    [ "$(game_cpu)" -lt 30 ] || { echo "the game used 30 s of processor time without its window" >&2; return 1; }
    [ $SECONDS -lt $end ] || { echo "no window in 200 s" >&2; return 1; }
    sleep 0.05
  done
  echo "$id"
}

# check_start DIR CHECK EXPECTED [RUNNER...]: starts the game in DIR (through
# RUNNER, e.g. setpriv, when given), answers the boxes EXPECTED lists
# ("caption|text" lines, in order), and waits for the window; CHECK is
# "title" when the menu's green title must show, "window" when only the
# window must (the font is the spoiled file). Then the game must still run
# and end with status 0 on a close request. Sets STARTMS to the time from
# start to the check passing.
check_start() {
  local dir=$1 check=$2 expected=$3 count win start
  shift 3
  # The game may run as another user, who cannot make files in DIR.
  rm -f "$dir/boxes.log" "$dir/boxes.log.answered"
  touch "$dir/boxes.log" "$dir/boxes.log.answered"
  chmod 666 "$dir/boxes.log" "$dir/boxes.log.answered"
  count=$(printf '%s' "$expected" | grep -c . || true)
  start=$(now_ms)
  GAMEDIR=$dir
  (cd "$dir" && LD_PRELOAD=$BOXLIB BOXLOG=$dir/boxes.log exec "$@" "$ORBIVANE") >"$GAMELOG" 2>&1 &
  GAMEPID=$!
  answer_boxes "$count"
  win=$(await_window) || fail "$dir: no game window"
  if [ "$check" = title ]; then
    wait_until 60 ismenu "$win" || fail "$dir: the menu's green title did not show"
  fi
  STARTMS=$(( $(now_ms) - start ))
  local shown
  shown=$(cat "$dir/boxes.log")
  [ "$shown" = "$expected" ] || fail "$dir: boxes shown:
$shown
expected:
$expected"
  kill -0 "$GAMEPID" 2>/dev/null || fail "$dir: the game died"
  "$XPROBE" close "$win"
  wait_until 20 game_exited || fail "$dir: the game did not end after the close request"
  [ "$GAMESTATUS" -eq 0 ] || fail "$dir: exit status $GAMESTATUS"
}

# box_alone_then_end DIR WORDS: the game's one box, "error|WORDS", stands
# with no game window behind it (the window's end reaches the server on the
# game's own connection, the box on another: it is given a moment to be
# gone); answered, the game ends with status 1 and has written nothing:
# Xlib's report of a refusal, its codes and serial numbers, would mean Xlib,
# not the game, judged it.
box_alone_then_end() {
  [ "$(cat "$1/boxes.log")" = "error|$2" ] || fail "boxes shown: $(cat "$1/boxes.log")"
  nowindow() { [ -z "$(find_window Orbivane)" ]; }
  wait_until 5 nowindow || fail "the game's window is still there behind its box"
  answer_boxes 1
  wait_until 20 game_exited || fail "the game did not end after its box"
  [ ! -s "$GAMELOG" ] || fail "the game wrote besides its box"
  [ "$GAMESTATUS" -eq 1 ] || fail "exit status $GAMESTATUS"
}
