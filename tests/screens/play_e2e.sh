# A game in play: the health text, the plane steered with the arrows, a
# missile on Right Ctrl, P freezing and resuming the picture, Escape to the
# menu and Play continuing the same game.
source "$E2ELIB"

start_game
win=$(wait_window Orbivane 30) || fail "no window"
wait_until 10 shows "$win" $TITLE $GREEN 2000 || fail "no menu"
key "$win" Return
wait_until 5 shows "$win" $HEALTH 128 128 128 40 100 || fail "no health text"
lacks "$win" $TITLE $GREEN || fail "the menu is still shown"

start=$(planex "$win")
[ "$start" -gt 370 ] && [ "$start" -lt 430 ] || fail "the plane starts at x=$start, not at the centre"
xdotool keydown Right
wait_until 5 eval '[ "$(planex "$win")" -gt $((start + 60)) ]' || { xdotool keyup Right; fail "Right did not move the plane"; }
xdotool keyup Right
right=$(planex "$win")
xdotool keydown Left
wait_until 5 eval '[ "$(planex "$win")" -lt $((right - 60)) ]' || { xdotool keyup Left; fail "Left did not move the plane"; }
xdotool keyup Left

# At rest the plane's centre stays put but for its gentle sway (and a bomb
# that may be passing through its strip).
near() { [ $(($1 - $2)) -le $3 ] && [ $(($2 - $1)) -le $3 ]; }
rests() { local a; a=$(planex "$win"); sleep 0.1; near "$a" "$(planex "$win")" 3; }

# Right Ctrl sends a missile up from the plane.
wait_until 5 rests || fail "the plane does not come to rest"
x=$(planex "$win")
above="$((x - 20)) 150 40 300"
before=$(foreground "$win" $above)
xdotool keydown Control_R
wait_until 5 eval '[ "$(foreground "$win" $above)" -gt $((before + 10)) ]' || { xdotool keyup Control_R; fail "no missile above the plane"; }
xdotool keyup Control_R

# P freezes the picture; P again lets it move.
key "$win" p
wait_until 5 shows "$win" $BIGTEXT $WHITE 2000 || fail "P did not show Paused"
a=$(snapshot "$win"); sleep 0.3; b=$(snapshot "$win")
[ "$a" = "$b" ] || fail "the picture moves while paused"
key "$win" p
wait_until 5 eval '[ "$(snapshot "$win")" != "$b" ]' || fail "P did not resume the game"
lacks "$win" $BIGTEXT $WHITE || fail "Paused still shown after resuming"

# Escape shows the menu; Play continues the same game where it stood.
xdotool keydown Right; sleep 0.3; xdotool keyup Right
wait_until 5 rests || fail "the plane does not come to rest"
before=$(planex "$win")
key "$win" Escape
wait_until 5 shows "$win" $TITLE $GREEN 2000 || fail "Escape did not show the menu"
key "$win" Return
wait_until 5 shows "$win" $HEALTH 128 128 128 40 100 || fail "Play did not return to the game"
after=$(planex "$win")
near "$after" "$before" 8 || fail "the game restarted: plane at $after, was $before"
echo "play: health, steering, firing, pause and continue all answer"
