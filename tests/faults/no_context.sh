# A window for which no OpenGL context can be made (the preloaded library
# refuses every one): the game must not leave a black window without a word.
# It lets the window go, shows its "could not open the game window" box with
# no window of its own behind it, and ends with a failure status.
#   no_context.sh BOXLOG_LIBRARY NOCONTEXT_LIBRARY
source "$E2ELIB"
source "$(dirname "$E2ELIB")/errors.sh"
source "$(dirname "$0")/faultlib.sh"
NOCONTEXT=$2

dir=$(fresh nocontext)
touch "$dir/boxes.log" "$dir/boxes.log.answered"
GAMEDIR=$dir
(cd "$dir" && LD_PRELOAD="$BOXLIB $NOCONTEXT" BOXLOG=$dir/boxes.log exec "$ORBIVANE") >"$GAMELOG" 2>&1 &
GAMEPID=$!
wait_until 60 recorded "$dir/boxes.log" 1 || fail "no box while the game has no context"
[ "$(cat "$dir/boxes.log")" = "error|could not open the game window" ] ||
  fail "boxes shown: $(cat "$dir/boxes.log")"
# The window's end reaches the X server on the game's own connection, the
# box on another: it is given a moment to be gone.
nowindow() { [ -z "$(find_window Orbivane)" ]; }
wait_until 5 nowindow || fail "the game's window is still there behind its box"
answer_boxes 1
wait_until 20 game_exited || fail "the game did not end after its box"
[ "$GAMESTATUS" -ne 0 ] || fail "the game ended with status 0 though it could not open its window"
echo "no context: the window let go, its box alone, exit status $GAMESTATUS"
