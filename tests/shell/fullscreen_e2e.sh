# The game in fullscreen on a screen of the size given (WIDTHxHEIGHT, the
# size of the test's Xvfb), under a window manager, as fullscreen needs one:
# --fullscreen covers the screen; the 792 by 571 picture stands scaled by
# the largest factor that fits, centred, black bars on the two sides left
# over, its title and menu entries where the scaled picture puts them; F11
# and Alt+Enter each leave fullscreen for the 792 by 571 window and come
# back; clicks on the rows of each menu word (top, middle, baseline) choose
# the entry, and a click on a bar does nothing.
#   fullscreen_e2e.sh 1920x1080
source "$E2ELIB"
source "$(dirname "${BASH_SOURCE[0]}")/sizes.sh"

screen=${1:?screen size, WIDTHxHEIGHT}
sw=${screen%x*} sh=${screen#*x}
actual=$(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*x[0-9]*\) pixels.*/\1/p')
[ "$actual" = "$screen" ] || fail "the display's screen is $actual, not the $screen this test is for (XVFB_SCREEN)"
read -r px py pw ph <<<"$(expectedfit "$sw" "$sh")"

# The window manager, openbox, binding no key or button (see e2e.sh).
wmdir=$(mktemp -d)
trap 'stop_game; kill "$WMPID" 2>/dev/null; wait "$WMPID" 2>/dev/null; rm -rf "$wmdir"' EXIT
start_openbox "$wmdir"

# The window's two states, each with where the picture stands in it.
fullscreen() {
  [ "$("$XPROBE" size "$win")" = "$sw $sh" ] &&
    xwininfo -id "$win" | grep -q '^ *Absolute upper-left X: *0$' &&
    xwininfo -id "$win" | grep -q '^ *Absolute upper-left Y: *0$' &&
    xprop -id "$win" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN
}
windowed() {
  [ "$("$XPROBE" size "$win")" = "$PICTUREW $PICTUREH" ] &&
    ! xprop -id "$win" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN
}
becomes() {
  local how=$1
  if [ "$how" = fullscreen ]; then
    wait_until 10 fullscreen || fail "the window is not fullscreen: $(xwininfo -id "$win" | grep -E 'Absolute|Width|Height' | tr -s ' ' | paste -sd,), state: $(xprop -id "$win" _NET_WM_STATE)"
    fit $px $py $pw $ph
  else
    wait_until 10 windowed || fail "the window is not the 792 by 571 window: client area $("$XPROBE" size "$win"), state: $(xprop -id "$win" _NET_WM_STATE)"
    unfit
  fi
}

# A game in fullscreen, on its menu.
fullgame() {
  launch --fullscreen
  win=$(wait_window Orbivane 30) || fail "no window"
  becomes fullscreen
  wait_until 30 onmenu || fail "no menu in fullscreen"
}

fullgame
echo "--fullscreen: the window covers the $sw by $sh screen; the picture belongs at $px,$py, $pw by $ph"

# Where the picture stands: while the game plays the sky fills it to its
# edges, and everything around it is black.
key "$win" Return
wait_until 5 ingame || fail "Enter did not start the game in fullscreen"
key "$win" p
wait_until 5 inpause || fail "P did not pause the game in fullscreen"
seen=$(wherepicture "$win") || fail "$seen"
[ "$seen" = "$px $py $pw $ph" ] || fail "the sky covers $seen (x y width height), not $px $py $pw $ph"
bars=()
if [ "$px" -gt 0 ]; then bars=("0 0 $px $sh" "$((px + pw)) 0 $((sw - px - pw)) $sh")
else bars=("0 0 $sw $py" "0 $((py + ph)) $sw $((sh - py - ph))"); fi
for bar in "${bars[@]}"; do
  read -r _ _ _ rmax gmax bmax <<<"$(region "$win" $bar)"
  [ "$rmax $gmax $bmax" = "0 0 0" ] || fail "the bar at $bar (x y width height) is not black: brightest red, green, blue $rmax $gmax $bmax"
done
echo "the sky covers exactly $px,$py, $pw by $ph; the bars at ${bars[0]} and ${bars[1]} (x y width height) are black"
key "$win" Escape
wait_until 5 onmenu || fail "Escape did not show the menu"

# The title and the entries where the scaled picture puts them: read here,
# then in the window at the picture's own size.
readmenu "$win" >"$wmdir/why" || fail "$(cat "$wmdir/why")"
read -ra fullmenu <<<"$(menunumbers)"
key "$win" F11
becomes windowed
wait_until 5 onmenu || fail "no menu after F11 left fullscreen"
readmenu "$win" >"$wmdir/why" || fail "$(cat "$wmdir/why")"
read -ra onemenu <<<"$(menunumbers)"
echo "F11: back to the 792 by 571 window; the menu in fullscreen against the menu there:"
setmenu "${fullmenu[@]}"
fit $px $py $pw $ph
scaledfrom "${onemenu[@]}"

# F11 and Alt+Enter each toggle; neither is taken by the game as a key of
# its own: Down, after each, moves the cursor one place on, which it would
# not with the game started by an Enter.
sel=0
for step in "F11 fullscreen" "alt+Return windowed" "alt+Return fullscreen"; do
  read -r keys how <<<"$step"
  key "$win" "$keys"
  becomes "$how"
  key "$win" Down
  sel=$(((sel + 1) % 3))
  wait_until 5 cursoronly "$win" $sel || fail "after $keys, Down did not move the cursor to entry $sel on the menu"
  echo "$keys: $how, the menu as it was"
done
readmenu "$win" >"$wmdir/why" || fail "$(cat "$wmdir/why")"

# F11 held down for two seconds, through the keyboard's repeats and the
# focus the window manager takes and gives back as the window changes,
# toggles once: the window is left windowed, and stays so after the release.
timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
xdotool keydown F11
becomes windowed
sleep 2
xdotool keyup F11
sleep 0.3
windowed || fail "F11 held down toggled more than once: client area $("$XPROBE" size "$win"), state: $(xprop -id "$win" _NET_WM_STATE)"
echo "F11 held for two seconds: windowed once, and it stayed so"
key "$win" F11
becomes fullscreen

# F11 held while the focus goes to another window and comes back, as a
# window manager may take it and give it back around the window's change:
# SDL lets go of every key as the focus goes, and as it comes back the key
# still down comes as a fresh press (the server's next repeat of it, which
# SDL cannot tell from a press). That press does not toggle again, and F11
# let go and pressed again toggles as ever. In play the focus lost shows,
# as the game pauses. A second client watching the game's window sees the
# repeat come after the focus, so the game has it in its queue too; P,
# sent after F11's release, resumes the game, which shows them handled.
# Openbox is then asked a thing of its own (one desktop more), and answers
# only once it has dealt with any fullscreen request the game made before.
xev -name orbivane-other-window -geometry 120x80-0-0 >/dev/null 2>&1 &
otherpid=$!
spylog=$wmdir/spy.log
xev -id "$win" -event keyboard -event focus >"$spylog" 2>&1 &
spypid=$!
trap 'stop_game; kill "$otherpid" "$spypid" 2>/dev/null; kill "$WMPID" 2>/dev/null; wait "$WMPID" 2>/dev/null; rm -rf "$wmdir"' EXIT
wait_until 10 eval 'other=$(find_window orbivane-other-window); [ -n "$other" ]' ||
  fail "the other client's window did not appear"
key "$win" Return
wait_until 5 ingame || fail "Enter did not start the game in fullscreen"
timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
xdotool keydown F11
becomes windowed
timeout 10 xdotool windowfocus --sync "$other" || fail "the other window did not take the focus"
wait_until 5 inpause || fail "the focus lost, the game did not pause"
timeout 10 xdotool windowfocus --sync "$win" || fail "the game's window did not take the focus back"
# repeatedafterfocus: a press of F11 reached the game's window after its last FocusIn.
repeatedafterfocus() {
  awk '/^FocusIn/ { pressed = 0; next } /^KeyPress/ { press = 1; next }
       press && /keysym 0x[0-9a-f]*, F11\)/ { pressed = 1 } /^$/ { press = 0 } END { exit !pressed }' "$spylog"
}
wait_until 10 repeatedafterfocus || fail "F11's repeat did not reach the game's window after the focus came back"
xdotool keyup F11
xdotool key p
wait_until 5 ingame || fail "P did not resume the game after the focus came back"
desktops=$(($(xdotool get_num_desktops) + 1))
xdotool set_num_desktops "$desktops"
wait_until 10 eval '[ "$(xdotool get_num_desktops)" = "$desktops" ]' || fail "openbox did not make one desktop more"
windowed || fail "F11, still held as the focus came back, toggled again: client area $("$XPROBE" size "$win"), state: $(xprop -id "$win" _NET_WM_STATE)"
key "$win" F11
becomes fullscreen
key "$win" F11
becomes windowed
# Held again through a focus lost and given back, but another key pressed
# while away (Shift, which repeats not) stops F11's repeat: SDL, which saw
# no press of it since the focus came back, tells not its release either.
# Once the game has read its messages twice after the release (P, then
# Escape), F11 pressed again toggles.
xdotool keydown F11
becomes fullscreen
timeout 10 xdotool windowfocus --sync "$other" || fail "the other window did not take the focus"
wait_until 5 inpause || fail "the focus lost, the game did not pause"
xdotool keydown Shift_L
timeout 10 xdotool windowfocus --sync "$win" || fail "the game's window did not take the focus back"
xdotool keyup F11
xdotool keyup Shift_L
xdotool key p
wait_until 5 ingame || fail "P did not resume the game after the focus came back"
xdotool key Escape
wait_until 5 onmenu || fail "Escape did not show the menu"
key "$win" F11
becomes windowed
key "$win" Return
wait_until 5 ingame || fail "Enter did not go back to the game"
echo "F11 held as the focus went and came back: windowed once, and it stayed so; pressed again, it toggles"
key "$win" Escape
wait_until 5 onmenu || fail "Escape did not show the menu"
key "$win" F11
becomes fullscreen

# A click on a bar, beside a word or above and below one, does nothing: the
# Down sent after it is taken after it, so once the cursor has moved, the
# click has been handled, and the menu stands as it was. Beside the picture
# one click is where, taken as it stands in the window, it would lie on
# Instructions' band (in client pixels of the picture's own size, columns
# 159 to 604 and rows 301 to 364).
if [ "$px" -gt 0 ]; then
  barclicks=("$((px / 2)) ${INKTOP[1]}" "$((px + pw + (sw - px - pw) / 2)) ${BASELINE[3]}" "$((px - 1)) ${BASELINE[2]}")
  [ "$px" -gt 165 ] && barclicks+=("$(((159 + px - 1) / 2)) 330")
else
  barclicks=("${INKMIDDLE[1]} $((py / 2))" "${INKMIDDLE[3]} $((py + ph + (sh - py - ph) / 2))" "${INKMIDDLE[2]} $((py + ph))")
fi
for at in "${barclicks[@]}"; do
  read -r x y <<<"$at"
  click "$win" "$x" "$y"
  key "$win" Down
  sel=$(((sel + 1) % 3))
  wait_until 5 cursoronly "$win" $sel || fail "after a click on the bar at $x,$y, Down did not move the cursor to entry $sel on the menu"
  kill -0 "$GAMEPID" 2>/dev/null || fail "a click on the bar at $x,$y ended the game"
  echo "a click on the bar at $x,$y did nothing"
done

# The top row, the middle and the baseline of each word choose it.
clickrows fullgame
echo "fullscreen on $screen: covers the screen, picture scaled and centred between black bars, F11 and Alt+Enter toggle, clicks choose and bars do nothing"
