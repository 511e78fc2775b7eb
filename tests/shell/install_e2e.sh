# An installed game starts from its launcher, wherever the player stands, and
# finds its files; the desktop entry, its icons, the metainfo and the manual
# page are in place. A recording named from where the player stands is
# written and read there.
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
