# orbivane.exe under wine in a copy of its folder with one model file gone
# (the bomb's geometry, bomb.obj), the folder named with letters beyond
# ASCII as a player's may be: the game shows its one box captioned "error",
# a Windows message box that is a window of its own, with no icon, and
# names the file by its Windows path on standard error, in UTF-8; once the
# box is closed, by Enter and, in another start, by a click on its OK
# button, the game goes on to its menu and closes with status 0.
source "$(dirname "$0")/winelib.sh"
begin_wine_test
gone=bomb.obj
scratch=$(mktemp -d)
trap 'stop_game; rm -rf "$scratch"' EXIT
copy="$scratch/Zoë Ångström/jeu"
mkdir -p "$copy"
cp -r "$WINDOWS_STAGE"/. "$copy"/
rm "$copy/$gone"
said="orbivane: could not open file: $(winpath "$copy/$gone")"

# okbutton BOX: "X Y", the middle of the box's OK button, read off its
# picture: in the box's lower half, below its words, the widest
# run of columns holding dark pixels (the button's frame and its word).
okbutton() {
  local w h span left right top bottom best=0 at=""
  read -r w h <<<"$("$XPROBE" size "$1")" || return 1
  screenshot "$1" "$LOGDIR/box.ppm" || return 1
  while read -r span; do
    read -r left right top bottom <<<"$span"
    [ $((right - left)) -gt $best ] || continue
    best=$((right - left)) at="$(((left + right) / 2)) $(((top + bottom) / 2))"
  done < <("$XPROBE" glyphs "$LOGDIR/box.ppm" 0 $((h / 2)) "$w" $((h - h / 2)) 0 0 0 80)
  [ -n "$at" ] && echo "$at"
}

# answer WAY BOX: Enter, or a click on OK. A key or click sent before the
# box is ready goes unseen (under wine it shows at once and takes input a
# moment later, its picture the same), so it is sent again until the box
# goes, for at most 30 s.
answer() {
  local way=$1 box=$2 end=$((SECONDS + 30)) x y
  TRIES=0
  if [ "$way" = click ]; then
    read -r x y <<<"$(okbutton "$box")" || fail "no OK button on the box's picture (in $LOGDIR/box.ppm)"
    OK="at $x,$y of the box"
  fi
  while [ -n "$(find_window error)" ]; do
    [ $SECONDS -lt $end ] || fail "the box did not go after 30 s of ${way}s"
    # A game that ends as its box closes (its files all gone) takes the box
    # with it, whose window wine takes down a moment after the process:
    # only a box that stays up after the game is a fault. Whether the game
    # was to go on is for the caller to check.
    if ! kill -0 "$GAMEPID" 2>/dev/null; then
      wait_until 5 eval '[ -z "$(find_window error)" ]' || fail "the game ended and its box stayed up"
      break
    fi
    focus "$box" || continue
    TRIES=$((TRIES + 1))
    case $way in
      Enter) xdotool key Return ;;
      click) xdotool mousemove --window "$box" "$x" "$y" click 1 ;;
    esac
    wait_until 2 eval '[ -z "$(find_window error)" ]' && break
  done
}

for way in Enter click; do
  OK=""
  start_game "$copy"
  box=$(wait_window error 30) || fail "no box captioned \"error\" with $gone missing"
  read -r bw bh <<<"$("$XPROBE" size "$box")"
  icons=$(winprobe box)
  [ "$icons" = "icons 0" ] || fail "the box shows an icon ('$icons')"
  answer "$way" "$box"
  win=$(wait_window Orbivane 30) || fail "no game window after the box was closed by $way"
  wait_until 30 ismenu "$win" || fail "no menu after the box was closed by $way"
  [ -z "$(find_window error)" ] || fail "another box showed after the first was closed by $way"
  close_game "$win"
  only_midi_line "$said"
  echo "$gone missing: one box \"error\" ($bw by $bh, no icon), closed by $way${OK:+ $OK} (sent $TRIES times); the menu; status 0; standard error: '$said'"
done

# Every game file gone: the folder that is both the working folder and the
# program's is named once.
rm "$copy"/*.obj "$copy"/*.mtl "$copy/music.mid" "$copy/ufoicon.ico"
said="orbivane: the game's files (its models, font and music) are in none of the folders looked in: $(winpath "$copy"); is the game installed whole?"
start_game "$copy"
box=$(wait_window error 30) || fail "no box captioned \"error\" with every game file gone"
answer Enter "$box"
wait_until 30 game_exited || fail "the game without its files did not end once its box was closed"
[ "$GAMESTATUS" -eq 1 ] || fail "the game without its files ended with status $GAMESTATUS"
[ "$(own_lines)" = "$said" ] || fail "the game without its files said '$(own_lines)', not '$said'"
echo "every game file gone: one box \"error\", status 1; standard error: '$said'"
