# Recordings between the Linux game and orbivane.exe under wine, which
# must replay each other's games tick for tick: the committed whole game,
# replayed headless by the exe, gives exactly the Linux game's line, status
# 0, and so it does with a folder of one's own over the exe's files, saying
# the models differ; a game recorded under wine into a file named with
# letters beyond ASCII (Play, the plane steered right and left with fire
# held, Escape, the window closed) replays headless on Linux with status 0
# and the line the exe's own headless replay of it prints; while it records,
# a second copy of the game is refused that file.
#   replays.sh WHOLEGAME
source "$(dirname "$0")/winelib.sh"
begin_wine_test
wholegame=${1:?the committed whole game}
# Named as a player may name it, with letters beyond ASCII.
rec="$LOGDIR/partie de Zoë.replay"

# linux_replay FILE / wine_replay FILE: a headless replay, its line in LINE
# (without Windows' CR), its status in STATUS.
linux_replay() {
  LINE=$(cd "$ORBIVANE_ASSETS" && env -u DISPLAY timeout 60 "$ORBIVANE" --replay "$1" --headless 2>&1)
  STATUS=$?
}
wine_replay() {
  start_game "$WINDOWS_STAGE" --replay "$(winpath "$1")" --headless
  wait_until 60 game_exited || fail "the exe's headless replay of $1 did not end within 60 s"
  STATUS=$GAMESTATUS
  GAMEPID=""
  LINE=$(tr -d '\r' <"$GAMEOUT")
  [ -z "$(own_lines)" ] || LINE+=" / $(own_lines)"
}

# 1. The committed whole game.
linux_replay "$wholegame"
[ $STATUS -eq 0 ] || fail "the Linux game replayed the committed whole game with status $STATUS: $LINE"
linux=$LINE
wine_replay "$wholegame"
[ $STATUS -eq 0 ] || fail "the exe replayed the committed whole game with status $STATUS: '$LINE'"
[ "$LINE" = "$linux" ] || fail "the exe replayed the committed whole game as '$LINE', the Linux game as '$linux'"
echo "the committed whole game, headless: '$LINE' from both, status 0"

# A folder of one's own named with --data lies over the exe's own files, file
# by file: holding only an explosion twice as large (a box that decides no
# hit), the whole game replays alike, status 0, and the exe says the models
# differ.
mine="$LOGDIR/mes modèles"
mkdir -p "$mine"
awk '$1 == "v" { printf "v %.9g %.9g %.9g\n", $2 * 2, $3 * 2, $4 * 2; next } { print }' \
  "$WINDOWS_STAGE/explosion.obj" >"$mine/explosion.obj"
start_game "$WINDOWS_STAGE" --data "$(winpath "$mine")" --replay "$(winpath "$wholegame")" --headless
wait_until 60 game_exited || fail "the exe's headless replay over $mine did not end within 60 s"
GAMEPID=""
differ="orbivane: the game's models differ from those it was recorded with, but the replay agrees with the recording at every hash"
[ "$GAMESTATUS" -eq 0 ] && [ "$(tr -d '\r' <"$GAMEOUT")" = "$linux" ] && [ "$(own_lines)" = "$differ" ] ||
  fail "over an explosion of one's own: status $GAMESTATUS, '$(tr -d '\r' <"$GAMEOUT")', '$(own_lines)'"
echo "--data of a folder holding one explosion of one's own: '$linux', status 0, and '$differ'"

# 2. A game recorded under wine.
start_game "$WINDOWS_STAGE" --record "$(winpath "$rec")"
win=$(wait_window Orbivane 30) || fail "no window titled Orbivane"
wait_until 30 ismenu "$win" || fail "no menu"
[ -f "$rec" ] && [ ! -s "$rec" ] || fail "--record should open the file and write nothing before a game starts"
# Another copy of the game may not record to the same file meanwhile.
recorder=$GAMEPID
start_game "$WINDOWS_STAGE" --record "$(winpath "$rec")"
wait_until 30 game_exited || fail "a second copy of the game recording to the same file was not refused: it still runs"
status=$GAMESTATUS
refusal="orbivane: cannot record to $(winpath "$rec"): another copy of the game is recording to it"
[ $status -eq 2 ] && [ "$(own_lines)" = "$refusal" ] ||
  fail "a second copy recording to the same file: status $status, '$(own_lines)', not status 2 and '$refusal'"
GAMEPID=$recorder
echo "a second copy of the game recording to the file meanwhile: status 2, '$refusal'"
key "$win" Return
wait_until 10 isgame "$win" || fail "Enter did not start a game"
look
start=$(planex "$NOW")
xdotool keydown Control_R
hold Right '[ "$(planex "$NOW")" -gt $((start + 150)) ]' || fail "Right held did not move the plane right"
right=$(planex "$NOW")
hold Left '[ "$(planex "$NOW")" -lt $((right - 300)) ]' || fail "Left held did not move the plane left"
xdotool keyup Control_R
key "$win" Escape
wait_until 10 ismenu "$win" || fail "Escape did not show the menu"
close_game "$win"
[ -s "$rec" ] || fail "the recording is empty after the game"
echo "recorded under wine: the plane from x=$start to x=$right and back to x=$(planex "$NOW") with fire held; $(stat -c %s "$rec") bytes"

wine_replay "$rec"
[ $STATUS -eq 0 ] || fail "the exe replayed its own recording with status $STATUS: '$LINE'"
[[ $LINE =~ ^[1-9][0-9]*\ ticks,\ health\ [0-9]+%,\ left$ ]] || fail "the exe's replay of its recording said '$LINE', not a game left"
wine=$LINE
linux_replay "$rec"
[ $STATUS -eq 0 ] || fail "the Linux game replayed the exe's recording with status $STATUS: $LINE"
[ "$LINE" = "$wine" ] || fail "the Linux game replayed the exe's recording as '$LINE', the exe as '$wine'"
echo "the recording, headless: '$LINE' from both, status 0"
