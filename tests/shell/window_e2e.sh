# The real program opens its window titled "Orbivane", of the X class
# "GLSample", 800 by 600 outside,
# so a client area of 792 by 571 within the frame and caption the game's
# click offsets assume; a close request, as a window manager would send it,
# ends it with status 0.
source "$E2ELIB"

start_game
win=$(wait_window Orbivane 30) || fail "no window titled Orbivane"
size=$("$XPROBE" size "$win")
[ "$size" = "792 571" ] || fail "client area is '$size', expected 792 571"
# The X window class a desktop's dock matches the launcher by.
class=$(xprop -id "$win" WM_CLASS)
[ "${class#*, }" = '"GLSample"' ] || fail "the window's class is not \"GLSample\": $class"

"$XPROBE" close "$win"
wait_until 10 game_exited || fail "the game did not end after the close request"
[ "$GAMESTATUS" -eq 0 ] || fail "exit status $GAMESTATUS"
echo "window opened with a 792 by 571 client area and the class GLSample, and closed with status 0"
