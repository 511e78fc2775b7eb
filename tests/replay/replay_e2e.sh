# A game recorded through the real window and replayed. With --record the
# game is played a few seconds (the plane steered right, then left, firing all along),
# paused, and the file already holds its ticks; Escape makes it whole. Two
# headless replays print the same line: a game left, its ticks no more than
# the time between Play and the menu allows. --replay then shows it in a
# window: in play at once, P freezing it, the plane going right as recorded
# while the player holds Left, and the menu at its end.
source "$E2ELIB"

scratch=$(mktemp -d)
trap 'stop_game; rm -rf "$scratch"' EXIT
rec=$scratch/game.replay
now=$scratch/now.ppm

launch() {
  (cd "$ORBIVANE_ASSETS" && exec "$ORBIVANE" "$@") >"$GAMELOG" 2>&1 &
  GAMEPID=$!
}
look() { screenshot "$win" "$now" || fail "no screenshot of the game"; }

# headless: the recording checked headless; its line in LINE, status in STATUS.
headless() {
  LINE=$(cd "$ORBIVANE_ASSETS" && env -u DISPLAY timeout 10 "$ORBIVANE" --replay "$rec" --headless 2>&1)
  STATUS=$?
}
heldtoday() { headless; [ $STATUS -eq 0 ] && [[ $LINE =~ ^([1-9][0-9]*)\ ticks,\ health\ 100%\;\ the\ recording\ is\ cut\ short$ ]]; }

# 1. Recording.
launch --record "$rec"
win=$(wait_window Orbivane 30) || fail "no window"
wait_until 30 ismenu "$win" || fail "no menu"
[ -f "$rec" ] && [ ! -s "$rec" ] || fail "--record should open the file and write nothing before a game starts"
begin=$EPOCHREALTIME
key "$win" Return
wait_until 5 isgame "$win" || fail "Play did not start a game"
xdotool keydown Control_R keydown Right sleep 1.5 keyup Right keydown Left sleep 1 keyup Left sleep 1 keyup Control_R
key "$win" p
wait_until 5 eval 'look; ispaused "$now"' || fail "P did not pause the game"
# Paused, the game writes what it holds within a second.
wait_until 5 heldtoday || fail "the paused game's file does not hold its ticks: $LINE (status $STATUS)"
echo "in play the file holds the game as it goes: ${BASH_REMATCH[1]} ticks"
key "$win" Escape
wait_until 5 ismenu "$win" || fail "Escape did not show the menu"
ended=$EPOCHREALTIME

# 2. Headless, twice, while the game that recorded it still runs.
headless
first=$LINE
[ $STATUS -eq 0 ] || fail "the recording replayed headless with status $STATUS: $LINE"
[[ $LINE =~ ^([0-9]+)\ ticks,\ health\ 100%,\ left$ ]] || fail "the headless replay said '$LINE', not a game left in full health"
ticks=${BASH_REMATCH[1]}
headless
[ $STATUS -eq 0 ] && [ "$LINE" = "$first" ] || fail "the second headless replay said '$LINE', the first '$first'"
# 14 ms a tick: no more ticks than the time from Play to the menu holds, and
# at least half those of the 3.5 s the keys were held.
most=$(awk -v a="$begin" -v b="$ended" 'BEGIN { printf "%d", (b - a) / 0.014 + 2 }')
[ "$ticks" -le "$most" ] && [ "$ticks" -ge 125 ] ||
  fail "$ticks ticks recorded; between Play and the menu there was room for 125 to $most"
echo "recorded and replayed headless twice: '$first' (room for at most $most ticks)"
"$XPROBE" close "$win"
wait_until 10 game_exited || fail "the recording game did not end on a close request"
headless
[ "$LINE" = "$first" ] || fail "closing the game from the menu changed the recording: $LINE"

# 3. In a window.
launch --replay "$rec" --mute
win=$(wait_window Orbivane 30) || fail "no window for the replay"
wait_until 30 isgame "$win" || fail "the replay did not start in play"
# Paused at once, well before the recorded game's end: the picture stands.
key "$win" p
wait_until 5 eval 'look; ispaused "$now"' || fail "P did not pause the replay"
a=$(snapshot "$win"); sleep 0.3
[ "$a" = "$(snapshot "$win")" ] || fail "the replay goes on while paused"
# Resumed, with the player holding Left: the plane goes right, as recorded.
timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
xdotool keydown Left
key "$win" p
wait_until 10 eval 'look; [ "$(planex "$now")" -gt 460 ]' ||
  fail "the replay's plane did not go right as recorded (x=$(planex "$now"), Left held by the player)"
xdotool keyup Left
wait_until 20 ismenu "$win" || fail "the replay of a game left did not come back to the menu"
kill -0 "$GAMEPID" 2>/dev/null || fail "the game ended with the replay"
echo "replayed in a window: in play at once, paused by P, steered as recorded whatever the player held, then the menu"
