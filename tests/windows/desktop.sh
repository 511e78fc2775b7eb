# orbivane.exe in wine's virtual desktop, 1024 by 768, where wine draws the
# window's frame and caption itself as Windows does: the outer window stands
# at the screen's top left, its caption, in the caption's blue with the title
# in black, on the screen above the 792 by 571 client area, which shows the
# menu. F11 makes it cover the desktop and F11 again gives it back where
# it was; the window asked to close ends the game and the desktop with it.
# The screen's picture is kept in the log folder (screen.png).
source "$(dirname "$0")/winelib.sh"
begin_wine_test
export WINE_DESKTOP=orbivane,1024x768
# Wine's colours for an active window's caption and its title.
CAPTION="50 150 250" TITLE="0 0 0"

start_game "$WINDOWS_STAGE"
win=$(wait_window Orbivane 30) || fail "no window titled Orbivane in wine's desktop"
# In the desktop, the X window is the whole window, frame and caption
# included. The game makes it, then moves it to its place.
at() { xwininfo -id "$win" | sed -n 's/^ *Absolute upper-left [XY]: *//p' | paste -sd' '; }
wait_until 10 eval '[ "$(at)" = "0 0" ]' || fail "the outer window stands at $(at | tr ' ' ,), not at the screen's top left"
read -r ww wh <<<"$("$XPROBE" size "$win")"
side=$(((ww - 792) / 2)) top=$((wh - 571 - (ww - 792) / 2))
[ $((ww - 792)) -ge 2 ] && [ $(((ww - 792) % 2)) -eq 0 ] && [ "$top" -gt $((side + 10)) ] ||
  fail "the outer window is $ww by $wh: no frame and caption around a 792 by 571 client area"
screen=$LOGDIR/screen.ppm client=$LOGDIR/client.ppm
shot() {
  import -window root -depth 8 ppm:"$screen" 2>/dev/null &&
    convert "$screen" -crop "792x571+$side+$top" +repage "$client" 2>/dev/null && ismenu "$client"
}
wait_until 30 shot || fail "the client area at $side,$top shows no menu: $(signcount "$client" title) green pixels of the title where $(signthreshold title) are expected"
convert "$screen" "$LOGDIR/screen.png"
# The caption's band: the rows between the frame's top edge and the client
# area, across the window inside its frame.
band="$side $side $((ww - 2 * side)) $((top - 2 * side))"
blue=$("$XPROBE" count "$screen" $band $CAPTION 20)
title=$("$XPROBE" count "$screen" $side $side 200 $((top - 2 * side)) $TITLE 40)
area=$(((ww - 2 * side) * (top - 2 * side)))
[ $((blue * 10)) -ge $((area * 7)) ] || fail "the caption's rows $side to $((top - side - 1)) are not the caption's blue: $blue of $area pixels"
[ "$title" -ge 30 ] || fail "no title in the caption: $title black pixels at its left"
echo "in wine's desktop: the outer window $ww by $wh at 0,0; the caption, rows $side to $((top - side - 1)), $blue of $area pixels blue and the title's $title black; the client area at $side,$top shows the menu"

# F11 twice: fullscreen over the whole desktop, then the window back where
# it was, its caption still on the screen.
outer() { echo "$(at) $("$XPROBE" size "$win")"; }
key "$win" F11
wait_until 10 eval '[ "$(outer)" = "0 0 1024 768" ]' || fail "F11 did not make the window cover the desktop: $(outer)"
key "$win" F11
wait_until 10 eval '[ "$(outer)" = "0 0 $ww $wh" ]' || fail "F11 again did not give back the window at 0,0, $ww by $wh: $(outer)"
echo "F11: fullscreen over the desktop; F11 again: the window back at 0,0, $ww by $wh"

"$XPROBE" close "$win"
wait_until 15 game_exited || fail "the game and its desktop did not end after its window was asked to close"
wait_until 5 eval '[ -z "$(find_window Orbivane)" ]' || fail "the game's window stayed after it ended"
echo "closed: the game and the desktop ended"
