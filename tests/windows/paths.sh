# Names on a drive without its root, as a player may type them at a
# command prompt: orbivane.exe --record Z:x.rec, started in a copy of its
# folder on drive Z:, records into x.rec in that folder, as Windows' own
# programs take the name (the current folder of the drive named, here the
# working folder), and no file named "Z:x.rec" appears there; a second copy
# given the same name finds that file held and is refused. --record C:x.rec, on a
# drive whose current folder wine never set, records into C:\x.rec.
source "$(dirname "$0")/winelib.sh"
begin_wine_test
scratch=$(mktemp -d)
trap 'stop_game; rm -rf "$scratch" "$WINEPREFIX/drive_c/x.rec"' EXIT
copy=$scratch/jeu
mkdir -p "$copy"
cp -r "$WINDOWS_STAGE"/. "$copy"/
before=$(cd "$copy" && ls -A)
rm -f "$WINEPREFIX/drive_c/x.rec"

# Each case: the name on the command line, where the recording must go.
cases=(
  "Z:x.rec|$copy/x.rec"
  "C:x.rec|$WINEPREFIX/drive_c/x.rec"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name file <<<"$c"
  start_game "$copy" --record "$name"
  win=$(wait_window Orbivane 30) || fail "--record $name: no window titled Orbivane"
  wait_until 30 ismenu "$win" || fail "--record $name: no menu"
  [ -f "$file" ] || fail "--record $name opened no $file; the folder holds: $(cd "$copy" && ls -A | paste -sd' ')"
  stray=$(cd "$copy" && ls -A | grep -vxF -f <(echo "$before"; echo x.rec) || true)
  [ -z "$stray" ] || fail "--record $name put '$stray' into the working folder"
  recorder=$GAMEPID
  start_game "$copy" --record "$name"
  wait_until 30 game_exited || fail "--record $name: a second copy recording to the same file still runs"
  refusal="orbivane: cannot record to $name: another copy of the game is recording to it"
  [ "$GAMESTATUS" -eq 2 ] && [ "$(own_lines)" = "$refusal" ] ||
    fail "--record $name, a second copy: status $GAMESTATUS, '$(own_lines)', not status 2 and '$refusal'"
  GAMEPID=$recorder
  close_game "$win"
  echo "--record $name: into $(winpath "$file"), nothing else in the working folder; a second copy refused with '$refusal'"
done
