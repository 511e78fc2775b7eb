# A game in play: the health text, the plane steered with the arrows, a
# missile on Right Ctrl, P freezing and resuming the picture, Escape to the
# menu and Play continuing the same game.
#
# The game draws a frame only after a tick or a change, and a busy machine may
# hold frames back for a while, so two readings a moment apart may show the
# same frame even while the plane moves. So the test keeps the game paused,
# lets it run a moment at a time with the keys it needs held, and reads each
# paused picture, which stands still and shows the world as it stands. A run
# counts only once its paused picture differs from the one before: the sky
# turns with every tick, so ticks have run. Positions are compared with what
# ticks can and cannot do, never with how much time has passed. The plane is
# the largest patch in its strip, so passing bombs do not move it; the game
# plays a few seconds in all, while the first saucer needs more than fifteen
# to come down to the plane's height.
source "$E2ELIB"

shots=$(mktemp -d)
trap 'stop_game; rm -rf "$shots"' EXIT
now=$shots/now.ppm

# look: takes the picture the readings below are made on.
look() { screenshot "$win" "$now" || fail "no screenshot of the game"; }
digest() { md5sum <"$now" | cut -d' ' -f1; }

# run SECONDS KEY...: lets the paused game run for a moment with the keys held
# and pauses it again. The keys go down before the game resumes and up after
# it pauses, so every tick of the run sees them held (a key let go while the
# game runs still steers until the next frame is drawn). Returns once the
# paused picture shows that ticks have run. A game held back so long that it
# takes both presses of P at once runs no tick, and the run is made again;
# every run presses P twice, so runs still pending leave the game paused.
run() {
  local seconds=$1 key downs=() ups=() was tries
  shift
  for key in "$@"; do downs+=(keydown "$key"); ups+=(keyup "$key"); done
  was=$(digest)
  for tries in 1 2 3 4 5; do
    xdotool "${downs[@]}" key p sleep "$seconds" key p "${ups[@]}"
    wait_until 5 eval 'look; ispaused "$now" && [ "$(digest)" != "$was" ]' && return 0
  done
  fail "the game ran no tick between two presses of P"
}

# steer KEY SECONDS COMMAND...: runs the game with KEY held until the command,
# reading the paused picture, succeeds; at most 30 runs.
steer() {
  local k=$1 seconds=$2 n
  shift 2
  for n in $(seq 30); do
    run "$seconds" "$k"
    "$@" && return 0
  done
  return 1
}

start_game
win=$(wait_window Orbivane 30) || fail "no window"
# The font and the sky are built after the window shows, before the first frame.
wait_until 30 ismenu "$win" || fail "no menu"
key "$win" Return p
wait_until 5 eval 'look; ispaused "$now"' || fail "Play and P did not show the paused game"
sign "$now" health || fail "no health text"

# A fresh game's plane stands at the centre.
start=$(planex "$now")
[ "$start" -gt 370 ] && [ "$start" -lt 430 ] || fail "the plane starts at x=$start, not at the centre"

# Each arrow moves the plane its way. Held Left takes it on to the left edge,
# where it stays: a run with ticks that leaves it where it was, far left of
# the centre after all the ticks at full speed that took it there, has met the
# edge (anywhere else it moves at least six pixels a tick).
steer Right 0.3 eval '[ "$(planex "$now")" -gt $((start + 60)) ]' || fail "Right did not move the plane"
right=$(planex "$now")
steer Left 0.3 eval '[ "$(planex "$now")" -lt $((right - 60)) ]' || fail "Left did not move the plane"
x=$(planex "$now")
atedge() {
  local was=$x
  x=$(planex "$now")
  [ "$x" -lt $((start - 250)) ] && [ "$x" -ge $((was - 1)) ] && [ "$x" -le $((was + 1)) ]
}
steer Left 0.3 atedge || fail "held Left, the plane did not come to rest at the left edge (x=$x)"

# Right Ctrl sends missiles straight up from the plane, which stands at the
# edge, in a column left of the word "Paused".
above="$((x - 20)) 150 40 280"
before=$(foreground "$now" $above)
steer Control_R 0.3 eval '[ "$(foreground "$now" $above)" -gt $((before + 10)) ]' ||
  fail "no missile above the plane at x=$x"

# P freezes the picture; P again lets it move.
a=$(snapshot "$win"); sleep 0.3; b=$(snapshot "$win")
[ "$a" = "$b" ] || fail "the picture moves while paused"
key "$win" p
wait_until 5 isgame "$win" || fail "P did not resume the game"
wait_until 5 eval '[ "$(snapshot "$win")" != "$b" ]' || fail "the picture stands still after resuming"
key "$win" p
wait_until 5 eval 'look; ispaused "$now"' || fail "P did not pause the game again"

# Escape shows the menu; Play continues the same game where it stood. The
# plane is taken far right of the centre, where a fresh game would put it;
# from there it can only coast further right or stay, so the continued game
# shows it no further left than before, less what a passing explosion can add
# to its patch, and nowhere near the centre.
steer Right 0.3 eval '[ "$(planex "$now")" -gt $((start + 250)) ]' || fail "Right did not take the plane to the right"
before=$(planex "$now")
key "$win" Escape
wait_until 5 ismenu "$win" || fail "Escape did not show the menu"
key "$win" Return
wait_until 5 isgame "$win" || fail "Play did not return to the game"
key "$win" p
wait_until 5 eval 'look; ispaused "$now"' || fail "P did not pause the continued game"
after=$(planex "$now")
[ "$after" -ge $((before - 60)) ] || fail "the game restarted: plane at $after, was $before"
echo "play: health, steering, firing, pause and continue all answer"
