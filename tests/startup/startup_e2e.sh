# Start-up of the real program: with files missing, one "error" box for each
# missing model or font pair appears in the order of the model table, the
# font last; the test answers each, and the game still reaches its menu. A
# missing icon or music costs no box. With every file there, the window has
# the saucer icon and the music is heard, captured by SDL's file-writing
# audio driver. Without a display the program says so and fails.
#   startup_e2e.sh BOXLOG_LIBRARY PCMLEVEL
source "$E2ELIB"
BOXLIB=$1
PCMLEVEL=$2

# The file pairs read at start-up, in the order they are read.
PAIRS=(plane ufo ufodamaged ufo2 ufo3 ufo3damaged ufo4 ufo4damaged bomb mothership mothershipdamaged
       explosion missile myfont)

# expected_boxes DIR: the texts of the boxes a start in DIR must show, in order.
expected_boxes() {
  local p
  for p in "${PAIRS[@]}"; do
    if [ ! -r "$1/$p.mtl" ]; then echo "error|could not open material file"
    elif [ ! -r "$1/$p.obj" ]; then echo "error|could not open file"
    fi
  done
}

# The font's box comes after the game window, so the window is no sign that
# the boxes are over: answer_boxes waits for each one.
source "$(dirname "$E2ELIB")/errors.sh"

# start_with_capture DIR: starts the game in DIR, logging its boxes and
# capturing its sound into DIR.
start_with_capture() {
  rm -f "$1/boxes.log" "$1/capture.raw"
  export LD_PRELOAD=$BOXLIB BOXLOG=$1/boxes.log SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$1/capture.raw
  start_game "$1"
  unset LD_PRELOAD BOXLOG SDL_DISKAUDIOFILE
  export SDL_AUDIODRIVER=dummy
}

captured_bytes() { stat -c %s "$1" 2>/dev/null || echo 0; }
captured_at_least() { [ "$(captured_bytes "$1")" -ge "$2" ]; }

# close_game WIN: asks the window to close and expects a clean end.
close_game() {
  "$XPROBE" close "$1"
  wait_until 10 game_exited || fail "the game did not end after the close request"
  [ "$GAMESTATUS" -eq 0 ] || fail "exit status $GAMESTATUS"
}

# An X server resets itself whenever its last client leaves, and a game
# connecting during the reset fails to; the error boxes come and go as
# clients of their own. A client that stays connected keeps the server up.
xprop -root -spy >/dev/null 2>&1 &
holder=$!

# 1. Files missing: a model's material file, another model's geometry, the
#    font's geometry, the icon and the music.
work=$(mktemp -d)
trap 'stop_game; kill "$holder" 2>/dev/null; rm -rf "$work"' EXIT
cp -r "$ORBIVANE_ASSETS"/. "$work"/
rm -f "$work"/ufo3.mtl "$work"/missile.obj "$work"/myfont.obj "$work"/ufoicon.ico "$work"/music.mid
expected=$(expected_boxes "$work")
boxes=$(printf '%s\n' "$expected" | grep -c .)
start_with_capture "$work"
answer_boxes "$boxes"
win=$(wait_window Orbivane 30) || fail "the game did not reach its window after the boxes"
shown=$(cat "$work/boxes.log" 2>/dev/null)
[ "$shown" = "$expected" ] || fail "boxes shown:
$shown
expected, in this order:
$expected"
xprop -id "$win" _NET_WM_ICON | grep -q "not found" || fail "the window has an icon though ufoicon.ico is missing"
# Without the music the game runs silently: a second of capture, all zeros.
wait_until 20 captured_at_least "$work/capture.raw" 176400 || fail "no sound output was captured"
read -r _ peak _ < <("$PCMLEVEL" "$work/capture.raw")
[ "$peak" = "0.0000" ] || fail "sound without music.mid: peak $peak"
kill -0 "$GAMEPID" 2>/dev/null || fail "the game died"
close_game "$win"
echo "missing files: $boxes boxes in table order, no icon, silence, clean exit"

# 2. Every file of the assets folder there: the icon is on the window and
#    the music plays.
full=$work/full
mkdir -p "$full"
cp -r "$ORBIVANE_ASSETS"/. "$full"/
expected=$(expected_boxes "$full")
start_with_capture "$full"
answer_boxes "$(printf '%s\n' "$expected" | grep -c .)"
win=$(wait_window Orbivane 30) || fail "no game window"
[ "$(cat "$full/boxes.log" 2>/dev/null)" = "$expected" ] || fail "unexpected boxes: $(cat "$full/boxes.log")"
icon=$(xprop -id "$win" _NET_WM_ICON | head -n 1)
case "$icon" in
  *"Icon (48 x 48)"*) ;;
  *) fail "the window's icon is not 48 by 48: $icon" ;;
esac
# The music is heard: the last three seconds captured are loud enough. The
# device plays silence from the moment it opens, and the music joins once the
# soundfont is loaded, which a busy machine can hold back for seconds, so the
# level is looked at again as the capture grows, for at most 30 s.
second=$((44100 * 4))
music_heard() {
  local size
  size=$(captured_bytes "$full/capture.raw")
  [ "$size" -ge $((3 * second)) ] || return 1
  read -r bytes peak level < <("$PCMLEVEL" "$full/capture.raw" $(( (size - 3 * second) / 4 * 4 )))
  awk -v l="$level" 'BEGIN { exit !(l > 0.01) }'
}
level=0 peak=0
wait_until 30 captured_at_least "$full/capture.raw" $((3 * second)) || fail "no sound output was captured"
wait_until 30 music_heard || fail "the music is not heard: level $level, peak $peak over the last 3 s captured"
close_game "$win"
echo "all files: saucer icon, music at level $level (peak $peak), clean exit"

# 3. No display: a message on standard error and a failing status.
out=$(cd "$ORBIVANE_ASSETS" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$ORBIVANE" 2>&1 </dev/null)
status=$?
[ "$status" -ne 0 ] || fail "exit status 0 without a display"
printf '%s\n' "$out" | grep -q "no display" || fail "no message about the display: $out"
echo "no display: status $status and a message"
