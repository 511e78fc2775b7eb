# The zip, dist/orbivane-<version>-windows-x64.zip, as a player unpacks it
# anywhere (here into a folder named with a space and letters beyond ASCII):
# one folder, orbivane-<version>-windows-x64/, holding exactly the staged
# files, byte for byte; orbivane.exe started there under wine finds its
# files beside it and shows its menu, and a close request ends it.
source "$(dirname "$0")/winelib.sh"
begin_wine_test
zip=$WINDOWS_DIST/orbivane-$WINDOWS_VERSION-windows-x64.zip
[ -f "$zip" ] || fail "no zip $zip"
scratch=$(mktemp -d)
trap 'stop_game; rm -rf "$scratch"' EXIT
where="$scratch/Jeux de Zoë"
mkdir -p "$where"
quiet unzip -q "$zip" -d "$where" || fail "unzip could not unpack $zip"
top=$(cd "$where" && ls -A)
[ "$top" = "orbivane-$WINDOWS_VERSION-windows-x64" ] || fail "the zip holds '$top' at its top, not the one folder orbivane-$WINDOWS_VERSION-windows-x64"
diff -r "$WINDOWS_STAGE" "$where/$top" >"$LOGDIR/diff.txt" 2>&1 ||
  fail "the zip's folder differs from the staged one:"$'\n'"$(head -n 20 "$LOGDIR/diff.txt")"
echo "the zip: one folder, $top, holding the $(find "$WINDOWS_STAGE" -type f | wc -l) staged files, the same bytes"

start_game "$where/$top"
win=$(wait_window Orbivane 30) || fail "orbivane.exe from the zip showed no window"
wait_until 30 ismenu "$win" || fail "orbivane.exe from the zip shows no menu (its files not found?)"
close_game "$win"
only_midi_line
echo "orbivane.exe from the zip, in $(winpath "$where/$top"): its menu, closed with status 0"
