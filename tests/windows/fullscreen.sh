# orbivane.exe under wine and a window manager (openbox), on a screen of the
# size given (the test's Xvfb): F11 makes the window cover the screen, the
# menu in it scaled to fit between black bars; F11 again gives back the
# 792 by 571 window with its menu. The keys still reach the game afterwards,
# and a close request ends it with status 0.
#   fullscreen.sh 1920x1080
source "$(dirname "$0")/winelib.sh"
source "$(dirname "$E2ELIB")/../shell/sizes.sh"
begin_wine_test
screen=${1:?screen size, WIDTHxHEIGHT}
sw=${screen%x*} sh=${screen#*x}
actual=$(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*x[0-9]*\) pixels.*/\1/p')
[ "$actual" = "$screen" ] || fail "the display's screen is $actual, not the $screen this test is for (XVFB_SCREEN)"
start_wm

state() { xprop -id "$win" _NET_WM_STATE 2>/dev/null; }
fullscreen() {
  [ "$("$XPROBE" size "$win")" = "$sw $sh" ] &&
    [ "$(xwininfo -id "$win" | sed -n 's/^ *Absolute upper-left [XY]: *//p' | paste -sd' ')" = "0 0" ] &&
    state | grep -q _NET_WM_STATE_FULLSCREEN
}
windowed() {
  [ "$("$XPROBE" size "$win")" = "$PICTUREW $PICTUREH" ] && ! state | grep -q _NET_WM_STATE_FULLSCREEN
}
where() { echo "client area $("$XPROBE" size "$win") at $(xwininfo -id "$win" | sed -n 's/^ *Absolute upper-left [XY]: *//p' | paste -sd,), $(state)"; }

start_game "$WINDOWS_STAGE"
win=$(wait_window Orbivane 30) || fail "no window titled Orbivane"
wait_until 10 windowed || fail "the game did not open in its 792 by 571 window: $(where)"
wait_until 30 ismenu "$win" || fail "no menu in the window"
echo "windowed under openbox: $(where)"

read -r px py pw ph <<<"$(expectedfit "$sw" "$sh")"
key "$win" F11
wait_until 10 fullscreen || fail "F11 did not make the window cover the $sw by $sh screen: $(where)"
fit "$px" "$py" "$pw" "$ph"
wait_until 10 ismenu "$win" || fail "no menu's title where the picture scaled to $pw by $ph at $px,$py puts it"
bars=("0 0 $px $sh" "$((px + pw)) 0 $((sw - px - pw)) $sh")
[ "$px" -eq 0 ] && bars=("0 0 $sw $py" "0 $((py + ph)) $sw $((sh - py - ph))")
for bar in "${bars[@]}"; do
  read -r _ _ _ rmax gmax bmax <<<"$(region "$win" $bar)"
  [ "$rmax $gmax $bmax" = "0 0 0" ] || fail "the bar at $bar (x y width height) is not black: brightest red, green, blue $rmax $gmax $bmax"
done
echo "F11: fullscreen, $(where); the menu scaled to $pw by $ph at $px,$py between black bars"

key "$win" F11
wait_until 10 windowed || fail "F11 again did not give back the 792 by 571 window: $(where)"
unfit
wait_until 10 ismenu "$win" || fail "no menu in the window after F11 left fullscreen"
key "$win" Down
wait_until 10 cursoronly "$win" 1 || fail "after leaving fullscreen, Down did not move the menu's cursor"
echo "F11 again: $(where), the menu there, and the keys reach the game"
close_game "$win"
only_midi_line
echo "closed: status 0"
