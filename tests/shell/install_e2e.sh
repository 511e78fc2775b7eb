# An installed game starts from its launcher, wherever the player stands, and
# finds its files; a folder of the player's own named with --data lies over
# them; the desktop entry, its icons, the metainfo and the manual page are in
# place. A recording named from where the player stands is written and read
# there.
source "$E2ELIB"
source "$(dirname "$E2ELIB")/errors.sh"
build=${1:?build folder}
prefix=$(mktemp -d)
trap 'stop_game; rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
appid=org.orbivane.orbivane
for f in bin/orbivane libexec/orbivane/orbivane share/orbivane/plane.obj share/orbivane/myfont.obj \
         share/orbivane/music.mid share/applications/$appid.desktop share/metainfo/$appid.metainfo.xml \
         share/icons/hicolor/48x48/apps/$appid.png share/man/man6/orbivane.6.gz share/doc/orbivane/copyright; do
  [ -e "$prefix/$f" ] || fail "$f is not installed"
done
grep -q '^Exec=orbivane$' "$prefix/share/applications/$appid.desktop" || fail "the desktop entry does not start orbivane"

ORBIVANE="$prefix/bin/orbivane"
start_game /
win=$(wait_window Orbivane 30) || fail "the launcher did not open the game"
wait_until 10 ismenu "$win" || fail "the installed game shows no menu"
"$XPROBE" close "$win"
wait_until 10 game_exited || fail "the installed game did not end"
[ "$GAMESTATUS" -eq 0 ] || fail "exit status $GAMESTATUS"

# A folder holding a few of the game's file names, stray or the player's
# own, is no data folder to the installed game: the launcher starts it on
# the installed files, and not a box shows. --data DIR names other files;
# a DIR holding none of them is refused in one line.
mkdir "$prefix/home"
echo "not music" >"$prefix/home/music.mid"
echo "not a model" >"$prefix/home/plane.obj"
start_game "$prefix/home"
win=$(wait_window Orbivane 30) || fail "the launcher did not open the game from a folder with stray files"
wait_until 10 ismenu "$win" || fail "the installed game started among stray files shows no menu"
[ -z "$(box_window)" ] || fail "a box showed for the stray files: $(cat "$GAMELOG")"
"$XPROBE" close "$win"
wait_until 10 game_exited || fail "the installed game did not end"
[ "$GAMESTATUS" -eq 0 ] && [ ! -s "$GAMELOG" ] || fail "among stray files: status $GAMESTATUS, said $(cat "$GAMELOG")"
mkdir "$prefix/empty"
line=$(cd "$prefix/home" && env -u DISPLAY "$ORBIVANE" --data ../empty 2>&1)
status=$?
[ $status -eq 2 ] && [ "$line" = "orbivane: --data ../empty holds none of the game's files" ] ||
  fail "--data of an empty folder: status $status, said: $line"
echo "stray files in the working folder are left alone; --data of a folder without the files is refused"

# A folder of one's own lies over the installed files, file by file, through
# the launcher's own --data: holding the icon alone, it opens the game on
# every installed model and font (no box, the menu's title), and replays the
# committed game as it was, without a word; a folder with an explosion of
# its own replays it alike (no hit hangs on the explosion's box), status 0,
# and says the models differ; one with a plane of its own twice as large
# parts from it, status 1, and its line says the models differ.
game=$ORBIVANE_ASSETS/../tests/replay/wholegame.replay
twice() { awk '$1 == "v" { printf "v %.9g %.9g %.9g\n", $2 * 2, $3 * 2, $4 * 2; next } { print }' "$1"; }
mkdir "$prefix/icon" "$prefix/explosion" "$prefix/plane"
cp "$ORBIVANE_ASSETS/ufoicon.ico" "$prefix/icon/"
twice "$ORBIVANE_ASSETS/explosion.obj" >"$prefix/explosion/explosion.obj"
twice "$ORBIVANE_ASSETS/plane.obj" >"$prefix/plane/plane.obj"
(cd "$prefix/home" && exec "$ORBIVANE" --data ../icon) >"$GAMELOG" 2>&1 &
GAMEPID=$!
win=$(wait_window Orbivane 30) || fail "the launcher did not open the game with --data of a folder holding the icon"
wait_until 10 ismenu "$win" || fail "--data of a folder holding the icon: no menu's title"
[ -z "$(box_window)" ] || fail "--data of a folder holding the icon showed a box: $(cat "$GAMELOG")"
"$XPROBE" close "$win"
wait_until 10 game_exited || fail "the game on a folder holding the icon did not end"
[ "$GAMESTATUS" -eq 0 ] && [ ! -s "$GAMELOG" ] || fail "--data of the icon: status $GAMESTATUS, said $(cat "$GAMELOG")"
whole=$(cd "$prefix/home" && env -u DISPLAY "$ORBIVANE" --replay "$game" --headless 2>&1) || fail "the installed game's replay: $whole"
out=$(cd "$prefix/home" && env -u DISPLAY "$ORBIVANE" --data ../icon --replay "$game" --headless 2>&1)
status=$?
[ $status -eq 0 ] && [ "$out" = "$whole" ] || fail "--data of the icon: the replay said '$out', status $status"
out=$(cd "$prefix/home" && env -u DISPLAY "$ORBIVANE" --data ../explosion --replay "$game" --headless 2>/dev/null)
status=$?
err=$(cd "$prefix/home" && env -u DISPLAY "$ORBIVANE" --data ../explosion --replay "$game" --headless 2>&1 >/dev/null)
[ $status -eq 0 ] && [ "$out" = "$whole" ] &&
  [ "$err" = "orbivane: the game's models differ from those it was recorded with, but the replay agrees with the recording at every hash" ] ||
  fail "--data of an explosion of one's own: status $status, said '$out', '$err'"
out=$(cd "$prefix/home" && env -u DISPLAY "$ORBIVANE" --data ../plane --replay "$game" --headless 2>&1)
status=$?
[ $status -eq 1 ] && [[ $out == *"; the replay parts from the recording between ticks "*": the game's models differ from those it was recorded with"* ]] ||
  fail "--data of a plane of one's own: status $status, said '$out'"
echo "--data of one's own files lies over the installed ones, file by file; the replay's digest is of what was read"

# The installed folder emptied is no refusal: the launcher still names it,
# and the game looks for its files as it does when the folder is gone: from
# a folder without them, it finds the source tree's, which this build knows
# of.
mkdir "$prefix/aside"
mv "$prefix/share/orbivane"/* "$prefix/aside/"
out=$(cd "$prefix/empty" && env -u DISPLAY "$ORBIVANE" --replay "$game" --headless 2>&1)
status=$?
mv "$prefix/aside"/* "$prefix/share/orbivane/"
[ $status -eq 0 ] && [ "$out" = "$whole" ] || fail "the installed folder emptied: status $status, said '$out'"
echo "the installed folder emptied is looked past, not refused"

# Recordings named relative to where the player stands, through the launcher.
mkdir "$prefix/player"
cp "$ORBIVANE_ASSETS/../tests/replay/wholegame.replay" "$prefix/player/"
line=$(cd "$prefix/player" && env -u DISPLAY "$ORBIVANE" --replay wholegame.replay --headless 2>&1) ||
  fail "the installed game did not replay wholegame.replay from the player's folder: $line"
(cd "$prefix/player" && exec "$ORBIVANE" --record mine.replay) >"$GAMELOG" 2>&1 &
GAMEPID=$!
win=$(wait_window Orbivane 30) || fail "the launcher did not open the game with --record"
[ -f "$prefix/player/mine.replay" ] || fail "--record mine.replay did not open the file in the player's folder"
"$XPROBE" close "$win"
wait_until 10 game_exited || fail "the recording game did not end"
echo "installed under $prefix: launcher, files, desktop entry and icon all work; recordings are the player's files"
