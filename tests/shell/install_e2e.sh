# An installed game starts from its launcher, wherever the player stands, and
# finds its files; the desktop entry, its icons, the metainfo and the manual
# page are in place.
source "$E2ELIB"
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
echo "installed under $prefix: launcher, files, desktop entry and icon all work"
