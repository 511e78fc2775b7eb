# The real program opens its 800 by 600 window titled "Orbivane", and a close
# request, as a window manager would send it, ends it with status 0.
source "$E2ELIB"

start_game
win=$(wait_window Orbivane 30) || fail "no window titled Orbivane"
size=$("$XPROBE" size "$win")
[ "$size" = "800 600" ] || fail "client area is '$size', expected 800 600"

"$XPROBE" close "$win"
wait_until 10 game_exited || fail "the game did not end after the close request"
[ "$GAMESTATUS" -eq 0 ] || fail "exit status $GAMESTATUS"
echo "window opened at 800x600 and closed with status 0"
