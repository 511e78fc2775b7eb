# orbivane.exe's window under wine, without a window manager, where wine's
# X window is the client area itself: titled "Orbivane", of the window class
# "GLSample" with a device context of its own (CS_OWNDC), 792 by 571, where
# the outer window at the screen's top left puts it, inside wine's frame of
# 3 pixels at the sides and 22 above, caption included (desktop.sh sees that
# frame drawn), and there the screen shows the menu's green title. A left
# click on the word Play, found on the menu's picture, starts a game; held
# Left and Right steer the plane each its way, held Right Ctrl sends
# missiles up from it; Escape shows the menu again, and the window asked to
# close, with all sound turned off by M, ends the game with status 0. On
# standard error the game says only that no MIDI device plays its music.
source "$(dirname "$0")/winelib.sh"
begin_wine_test

start_game "$WINDOWS_STAGE"
win=$(wait_window Orbivane 30) || fail "no window titled Orbivane"
size=$("$XPROBE" size "$win")
[ "$size" = "792 571" ] || fail "the client area is '$size', not 792 571"
# The game makes the window, then moves it to its place.
at() { xwininfo -id "$win" | sed -n 's/^ *Absolute upper-left [XY]: *//p' | paste -sd' '; }
wait_until 10 eval '[ "$(at)" = "3 22" ]' ||
  fail "the client area stands at $(at), not at 3 22 inside the frame of a window at the screen's top left"
read -r _ class _ style _ <<<"$(winprobe window)"
[ "$class" = GLSample ] || fail "the window's class is '$class', not GLSample"
[ $((style & 0x20)) -ne 0 ] || fail "the window's class has no device context of its own (style $style, no CS_OWNDC)"
echo "the window's class: $class, style $style"
screen=$LOGDIR/screen.ppm clientshot=$LOGDIR/client.ppm
wait_until 30 eval 'import -window root -depth 8 ppm:"$screen" 2>/dev/null &&
  convert "$screen" -crop 792x571+3+22 +repage "$clientshot" 2>/dev/null && ismenu "$clientshot"' ||
  fail "the screen shows no menu: $(signcount "$clientshot" title) green pixels of the title where $(signthreshold title) are expected"
echo "the window: titled Orbivane, a 792 by 571 client area at 3,22; on the screen the menu's title there ($(signcount "$clientshot" title) green pixels)"

# The keys reach the game: Down moves its cursor to Instructions, so that
# Play, clicked next, is the click's doing and not an Enter's.
key "$win" Down
wait_until 10 cursoronly "$win" 1 || fail "Down did not move the menu's cursor to Instructions"
# Play's place: the first of the menu's three lines of white text, from
# its top to its bottom row, from its first letter to its last.
menu=$LOGDIR/menu.ppm
screenshot "$win" "$menu" || fail "no screenshot of the menu"
mapfile -t lines < <("$XPROBE" lines "$menu" $MENUTEXT $WHITE)
[ ${#lines[@]} -eq 3 ] || fail "the menu shows ${#lines[@]} lines of white text, not 3: ${lines[*]}"
read -r top bottom <<<"${lines[0]}"
read -r mleft _ mwidth _ <<<"$MENUTEXT"
mapfile -t letters < <("$XPROBE" glyphs "$menu" "$mleft" "$top" "$mwidth" $((bottom - top + 1)) $WHITE)
[ ${#letters[@]} -eq 4 ] || fail "the first entry shows ${#letters[@]} letters, not the 4 of Play: ${letters[*]}"
read -r left _ <<<"${letters[0]}"
read -r _ right _ <<<"${letters[3]}"
x=$(((left + right) / 2)) y=$(((top + bottom) / 2))
click "$win" "$x" "$y"
wait_until 10 isgame "$win" || fail "a left click on Play at $x,$y did not start a game"
echo "Play, columns $left to $right and rows $top to $bottom on the menu, clicked at $x,$y: the game in play"

# Steering: the plane starts at the centre of its strip, goes left while
# Left is held and right while Right is.
look
start=$(planex "$NOW")
[ "$start" -gt 370 ] && [ "$start" -lt 430 ] || fail "the plane starts at x=$start, not at the centre"
hold Left '[ "$(planex "$NOW")" -lt $((start - 100)) ]' || fail "Left held, the plane did not go left from x=$start (x=$(planex "$NOW"))"
leftx=$(planex "$NOW")
hold Right '[ "$(planex "$NOW")" -gt $((leftx + 200)) ]' || fail "Right held, the plane did not go right from x=$leftx (x=$(planex "$NOW"))"
rightx=$(planex "$NOW")
echo "steering: from x=$start, Left held took the plane to x=$leftx, Right held to x=$rightx"

# Fire: in the column above the plane, wherever it stands in the picture the
# count is read on, missiles show as more of what is not sky.
above() { local px; px=$(planex "$NOW"); foreground "$NOW" $((px - 20)) 300 40 134; }
look
before=$(above)
hold Control_R '[ "$(above)" -gt $((before + 10)) ]' || fail "Right Ctrl held, no missile showed above the plane ($(above) pixels, $before before)"
echo "fire: Right Ctrl held, $(above) pixels of missiles above the plane, $before before"

key "$win" Escape
wait_until 10 ismenu "$win" || fail "Escape did not show the menu"
# Closed with all sound off, which the game turns on again as it ends.
key "$win" m
close_game "$win"
only_midi_line
echo "Escape: the menu; M, then the window closed: status 0; standard error: the one line on the MIDI device"
