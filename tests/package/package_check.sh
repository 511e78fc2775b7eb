# The package in DIST as a player's system would take it: one file named by
# the version, lintian without error or warning, the metainfo and the
# desktop entry valid, the manual page read without a warning, the icons at
# their sizes, and the game extracted into a scratch folder started from its
# menu entry, from a folder of nothing, to its menu; and, its files taken
# away (the installed folder emptied, or removed), saying so in its line and
# its box with status 1 (a headless replay: its line alone, status 2).
# Its data folder holds the game's files, the FILEs, and nothing else.
#   package_check.sh DIST VERSION APPID BOXLOG_LIBRARY FILE...
source "$E2ELIB"
source "$(dirname "$E2ELIB")/errors.sh"
dist=${1:?folder of the package} version=${2:?version} appid=${3:?application id}
BOXLIB=${4:?the box-logging library}
shift 4
gamefiles=("$@")
[ ${#gamefiles[@]} -gt 0 ] || fail "no game files named"
scratch=$(mktemp -d)
trap 'stop_game; rm -rf "$scratch"' EXIT

shopt -s nullglob
debs=("$dist"/orbivane_*.deb)
shopt -u nullglob
[ ${#debs[@]} -eq 1 ] || fail "$dist holds ${#debs[@]} packages, not one (run scripts/package.sh)"
deb=${debs[0]}
[ "$(basename "$deb")" = "orbivane_${version}_$(dpkg --print-architecture).deb" ] ||
  fail "the package is $(basename "$deb"), not orbivane_${version}_$(dpkg --print-architecture).deb"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Version)" = "$version" ] || fail "the package's version is $(field Version)"
[ "$(field Section)" = games ] || fail "the package's section is $(field Section)"
depends=$(field Depends)
for need in libsdl2-2.0-0 libfluidsynth3 "timgm6mb-soundfont | sf2-soundfont-gm" libc6; do
  [[ ", $depends," == *", $need"[\ ,]* ]] || fail "the package does not depend on $need: $depends"
done
# The music goes straight through the synthesiser: SDL_mixer is not needed.
[[ $depends != *mixer* ]] || fail "the package still depends on a mixer: $depends"
echo "package: $(basename "$deb"), $(du -k "$deb" | cut -f1) KB; depends on $depends"

# lintian: no error, no warning (its informational notes are shown).
lintian --fail-on error,warning --info --pedantic "$deb" >"$scratch/lintian.txt" 2>&1 ||
  { cat "$scratch/lintian.txt" >&2; fail "lintian found errors or warnings"; }
grep -v '^running with root privileges' "$scratch/lintian.txt" || true
echo "lintian: no error, no warning"

root=$scratch/root
dpkg-deb -x "$deb" "$root"
# Nothing outside Debian's places for a game's files.
stray=$(cd "$root" && find . -type f | grep -Ev '^\./usr/(games|lib/games/orbivane|share/(games/orbivane|applications|metainfo|man/man6|doc/orbivane|icons/hicolor))/' || true)
[ -z "$stray" ] || fail "files outside the game's places: $stray"
installed=$(cd "$root/usr/share/games/orbivane" && ls -A | LC_ALL=C sort)
wanted=$(printf '%s\n' "${gamefiles[@]}" | LC_ALL=C sort)
[ "$installed" = "$wanted" ] || fail "the data folder holds $(echo $installed), not the game's files $(echo $wanted)"
echo "data: the game's ${#gamefiles[@]} files and no other"

metainfo=$root/usr/share/metainfo/$appid.metainfo.xml
appstreamcli validate --no-net --pedantic "$metainfo" >"$scratch/appstream.txt" 2>&1 ||
  { cat "$scratch/appstream.txt" >&2; fail "appstreamcli found faults in the metainfo"; }
grep -q '^✔ Validation was successful.$' "$scratch/appstream.txt" ||
  { cat "$scratch/appstream.txt" >&2; fail "appstreamcli has remarks on the metainfo"; }
grep -q "<release version=\"$version\" date=\"" "$metainfo" || fail "the metainfo has no release $version"
echo "appstreamcli: $(tail -n1 "$scratch/appstream.txt")"

desktop=$root/usr/share/applications/$appid.desktop
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate has remarks: $out"
echo "desktop-file-validate: no remark"

out=$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man6/orbivane.6.gz" 2>&1 >"$scratch/man.txt") ||
  fail "man could not show the manual page: $out"
[ -z "$out" ] || fail "man warns about the manual page: $out"
grep -q -- '--fullscreen' "$scratch/man.txt" || fail "the manual page does not show the options"
echo "man: the page reads without a warning"

for size in 16 32 48 64 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/$appid.png
  [ "$(identify -format '%m %wx%h' "$icon" 2>/dev/null)" = "PNG ${size}x${size}" ] ||
    fail "the ${size}x${size} icon is not a PNG of that size"
done
echo "icons: PNG at 16, 32, 48, 64, 128 and 256 pixels"

# The menu entry's command, found where the system's games are.
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
ORBIVANE=$root/usr/games/$exec_line
[ -x "$ORBIVANE" ] || fail "the menu entry runs \"$exec_line\", which is not in usr/games"
[ "$("$ORBIVANE" --version)" = "orbivane $version" ] || fail "--version says $("$ORBIVANE" --version)"
mkdir "$scratch/nothing"
start_game "$scratch/nothing"
win=$(wait_window Orbivane 30) || fail "the extracted game did not open its window"
wait_until 10 ismenu "$win" || fail "the extracted game shows no menu"
"$XPROBE" close "$win"
wait_until 10 game_exited || fail "the extracted game did not end"
[ "$GAMESTATUS" -eq 0 ] || fail "the extracted game ended with status $GAMESTATUS"
grep -q . "$GAMELOG" && fail "the extracted game said something: $(cat "$GAMELOG")"
echo "the menu entry's command started the extracted game from an empty folder to its menu"

# Its files gone, the game says where it looked, in its line and in its
# box, which without a display is said on standard error too, and ends.
# The installed folder emptied first, which the launcher still names with
# --data, then the folder removed: the same line, box and status both ways.
installed=$root/usr/share/games/orbivane
said="the game's files (its models, font and music) are in none of the folders looked in: $scratch/nothing and $installed; is the game installed whole?"
want="orbivane: $said
error: $said"
mkdir "$scratch/aside"
mv "$installed"/* "$scratch/aside/"
for how in emptied removed; do
  [ $how = removed ] && rm -r "$installed"
  out=$(cd "$scratch/nothing" && env -u DISPLAY "$ORBIVANE" 2>&1)
  status=$?
  [ $status -eq 1 ] || fail "its files $how, the game ended with status $status: $out"
  [ "$out" = "$want" ] || fail "its files $how, the game said: $out"
  # With a display, as started from the desktop's menu: the box says it.
  GAMEDIR=$scratch/nothing
  rm -f "$GAMEDIR/boxes.log" "$GAMEDIR/boxes.log.answered"
  touch "$GAMEDIR/boxes.log" "$GAMEDIR/boxes.log.answered"
  (cd "$GAMEDIR" && LD_PRELOAD=$BOXLIB BOXLOG=$GAMEDIR/boxes.log exec "$ORBIVANE") >"$GAMELOG" 2>&1 &
  GAMEPID=$!
  answer_boxes 1
  wait_until 20 game_exited || fail "the game with its files $how did not end after its box"
  [ "$GAMESTATUS" -eq 1 ] || fail "its files $how, with a display: exit status $GAMESTATUS"
  [ "$(cat "$GAMEDIR/boxes.log")" = "error|$said" ] || fail "its files $how, the box said: $(cat "$GAMEDIR/boxes.log")"
  [ "$(cat "$GAMELOG")" = "orbivane: $said" ] || fail "its files $how, with a display, the game said: $(cat "$GAMELOG")"
  echo "its files $how: its line and its box naming both folders, status 1"
  # Asked to check a recording without them, it cannot replay it at all:
  # status 2, never the 1 of a replay that parts from its recording, and no box.
  out=$(cd "$scratch/nothing" && env -u DISPLAY "$ORBIVANE" --replay "$(dirname "$E2ELIB")/../replay/wholegame.replay" --headless 2>&1)
  status=$?
  [ $status -eq 2 ] && [ "$out" = "orbivane: $said" ] || fail "its files $how, a headless replay ended with status $status: $out"
  echo "its files $how: a headless replay says the same line, status 2"
done
