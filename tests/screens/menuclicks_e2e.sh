# The menu's click bands lie over its words as a player sees them: every
# pixel row of "Play", "Instructions" and "Exit" read from the screen (from
# the top of the letters to the baseline), clicked at the word's middle,
# selects that entry, and a click in a gap between the bands does nothing.
source "$E2ELIB"

# Each screen by the checks that tell it from every other.
onmenu() { ismenu "$win"; }
ingame() { isgame "$win"; }
ininstructions() { isinstructions "$win"; }

# menu_up: starts the game and waits for its menu.
menu_up() {
  start_game
  win=$(wait_window Orbivane 30) || fail "no window"
  wait_until 10 onmenu || fail "no menu"
}

# clicked WHAT X Y: a click at (X, Y) on the menu has done WHAT.
clicked() {
  local what=$1 x=$2 y=$3
  click "$win" "$x" "$y"
  case $what in
    play)
      wait_until 5 ingame || fail "a click at $x,$y did not start the game"
      key "$win" Escape
      wait_until 5 onmenu || fail "Escape after the click at $x,$y did not show the menu" ;;
    instructions)
      wait_until 5 ininstructions || fail "a click at $x,$y did not open the instructions"
      key "$win" Escape
      wait_until 5 onmenu || fail "Escape after the click at $x,$y did not show the menu" ;;
    exit)
      wait_until 30 game_exited || fail "a click at $x,$y did not end the game"
      [ "$GAMESTATUS" -eq 0 ] || fail "the click at $x,$y ended the game with status $GAMESTATUS" ;;
  esac
}

# exit_rows Y...: a click on each row ends a game of its own. The games start
# together and their windows, all at the same place, stack in the order they
# appear; each in turn is raised and clicked once every window is up, so no
# window appearing later can take a click meant for another. SDL drops a click
# that it handles within moments of the window taking the focus (the click
# that focused it), so before its click each game shows that it has handled
# its focus: it moves its cursor for a key, Down or Up by turns, so the new
# place differs from where the game before left its cursor.
batchpids=()
trap 'kill "${batchpids[@]}" 2>/dev/null; stop_game' EXIT
exit_rows() {
  local k wins=()
  batchpids=()
  for ((k = 0; k < $#; k++)); do
    (cd "$ORBIVANE_ASSETS" && exec "$ORBIVANE") >/dev/null 2>&1 &
    batchpids[k]=$!
  done
  for ((k = 0; k < $#; k++)); do
    wait_until 30 eval 'wins[k]=$(xdotool search --all --onlyvisible --pid "${batchpids[k]}" --name "^Orbivane\$" 2>/dev/null | head -n1); [ -n "${wins[k]}" ]' ||
      fail "game ${batchpids[k]} showed no window"
  done
  k=0
  for y in "$@"; do
    win=${wins[k]} GAMEPID=${batchpids[k]}
    xdotool windowraise "$win"
    if [ $((k % 2)) -eq 0 ]; then key "$win" Down; sel=1; else key "$win" Up; sel=2; fi
    wait_until 30 cursoronly "$win" $sel || fail "game $GAMEPID did not move its cursor"
    clicked exit "${middle[2]}" "$y"
    k=$((k + 1))
  done
}

menu_up

# Read the three entries off the screen: each line of white text, its letters
# (the first is a capital standing on the baseline), and its middle.
mapfile -t lines < <("$XPROBE" lines "$win" $MENUTEXT $WHITE)
[ ${#lines[@]} -eq 3 ] || fail "expected 3 lines of white text on the menu, found: ${lines[*]}"
read -r mleft _ mwidth _ <<<"$MENUTEXT"
names=(Play Instructions Exit)
letters=(4 12 4)
actions=(play instructions exit)
declare -a top baseline middle
for i in 0 1 2; do
  read -r linetop linebottom <<<"${lines[$i]}"
  mapfile -t glyphs < <("$XPROBE" glyphs "$win" "$mleft" "$linetop" "$mwidth" $((linebottom - linetop + 1)) $WHITE)
  [ ${#glyphs[@]} -eq "${letters[$i]}" ] ||
    fail "line $i (rows $linetop..$linebottom) has ${#glyphs[@]} letters, not the ${letters[$i]} of ${names[$i]}"
  read -r left _ captop capbottom <<<"${glyphs[0]}"
  read -r _ right _ _ <<<"${glyphs[-1]}"
  [ $((capbottom - captop)) -ge 20 ] || fail "${names[$i]}'s capital spans only rows $captop..$capbottom"
  top[i]=$linetop
  baseline[i]=$capbottom
  middle[i]=$(((left + right) / 2))
  echo "${names[$i]}: letters from row $linetop (capital from $captop) to baseline $capbottom, lowest ink $linebottom; columns $left..$right, clicked at x ${middle[i]}"
done

# The gaps between the bands: a click there leaves the menu as it was. The
# Down key sent after it is taken after it, so once the cursor has moved the
# click has surely been handled.
sel=0
wait_until 5 cursoronly "$win" $sel || fail "cursor is not beside Play at start"
for y in 297 298 299 300 365; do
  click "$win" "${middle[1]}" "$y"
  key "$win" Down
  sel=$(((sel + 1) % 3))
  wait_until 5 cursoronly "$win" $sel || fail "after a click in the gap at row $y, Down did not move the cursor"
  onmenu || fail "a click in the gap at row $y left the menu"
  kill -0 "$GAMEPID" 2>/dev/null || fail "a click in the gap at row $y ended the game"
done

# Every row of Play and Instructions, in one run, back to the menu after each.
for i in 0 1; do
  for ((y = top[i]; y <= baseline[i]; y++)); do clicked "${actions[$i]}" "${middle[i]}" "$y"; done
done

# Every row of Exit: each click ends the game, so the first row takes the
# game above and the others a game each, started eight at a time.
clicked exit "${middle[2]}" "${top[2]}"
rows=()
for ((y = top[2] + 1; y <= baseline[2]; y++)); do
  rows+=("$y")
  if [ ${#rows[@]} -eq 8 ] || [ "$y" -eq "${baseline[2]}" ]; then
    exit_rows "${rows[@]}"
    rows=()
  fi
done
echo "menu clicks: every row of each entry selects it, the gaps do nothing"
