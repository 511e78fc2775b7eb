# Helpers for the tests of the game at sizes other than its own, sourced
# after e2e.sh: starting it with options, the picture's place in a larger
# window (the 792 by 571 picture scaled by --scale, or fitted into a
# fullscreen window between black bars) with the screen checks carried over
# to it, and a watch for windows appearing on the display.

PICTUREW=792 PICTUREH=571
# The checks' regions and counts where the picture is its own size.
ONESIGNS=("${SIGNS[@]}")
ONEMENUTEXT=$MENUTEXT

# launch ARG...: starts the game with these arguments in the assets folder,
# as start_game does without any.
launch() {
  GAMEDIR=$ORBIVANE_ASSETS
  (cd "$GAMEDIR" && exec "$ORBIVANE" "$@") >"$GAMELOG" 2>&1 &
  GAMEPID=$!
}

# expectedfit AREAW AREAH: "X Y W H", where the picture belongs in an area
# of that size: scaled uniformly by the largest factor that fits, the other
# side rounded to the nearest pixel, centred (a half pixel left over goes
# to the right or below).
expectedfit() {
  local aw=$1 ah=$2 w=$1 h=$2
  if [ $((aw * PICTUREH)) -gt $((ah * PICTUREW)) ]; then
    w=$(((ah * PICTUREW * 2 + PICTUREH) / (2 * PICTUREH)))
  elif [ $((aw * PICTUREH)) -lt $((ah * PICTUREW)) ]; then
    h=$(((aw * PICTUREH * 2 + PICTUREW) / (2 * PICTUREW)))
  fi
  echo "$(((aw - w) / 2)) $(((ah - h) / 2)) $w $h"
}

# fitregion X Y W H: the region of the picture's own pixels as it stands in
# the fitted picture (see fit), every pixel it touches included.
fitregion() {
  local left=$((FITX + $1 * FITW / PICTUREW)) top=$((FITY + $2 * FITH / PICTUREH))
  local right=$((FITX + (($1 + $3) * FITW + PICTUREW - 1) / PICTUREW))
  local bottom=$((FITY + (($2 + $4) * FITH + PICTUREH - 1) / PICTUREH))
  echo "$left $top $((right - left)) $((bottom - top))"
}

# fitcount N: a count of pixels in the picture's own size, as many in the
# fitted picture.
fitcount() { echo $((($1 * FITW * FITH + PICTUREW * PICTUREH / 2) / (PICTUREW * PICTUREH))); }

# fit X Y W H: the picture stands W by H at (X, Y) in the window from now on:
# every screen check of e2e.sh (ismenu, isgame, cursoronly...) and MENUTEXT
# read it there, their regions and counts scaled with it.
fit() {
  FITX=$1 FITY=$2 FITW=$3 FITH=$4
  local s f
  SIGNS=()
  for s in "${ONESIGNS[@]}"; do
    read -ra f <<<"$s"
    SIGNS+=("${f[0]} $(fitregion "${f[@]:1:4}") ${f[5]} $(fitcount "${f[6]}")")
  done
  MENUTEXT=$(fitregion $ONEMENUTEXT)
}

# unfit: the picture fills a window of its own size again.
unfit() { fit 0 0 $PICTUREW $PICTUREH; }
unfit

# ANYLIT: every colour the picture shows but black, whose blue is never
# below half (the sky's blue is full, the text white, green or grey), so
# a run of such pixels is the picture and the black bars around it are not.
ANYLIT="128 128 255 128"

# wherepicture WIN: "X Y W H", the part of the window the game's picture
# covers while the sky is on show (in play or paused): the span of columns
# and rows holding anything but black. Black bars around it belong to no
# run. When the lit part is not one run, prints what it is instead and fails.
wherepicture() {
  local size spans
  size=$("$XPROBE" size "$1") || return 1
  mapfile -t spans < <("$XPROBE" glyphs "$1" 0 0 $size $ANYLIT)
  if [ ${#spans[@]} -ne 1 ]; then
    echo "the lit part of the window is ${#spans[@]} runs of columns: ${spans[*]}"
    return 1
  fi
  local left right top bottom
  read -r left right top bottom <<<"${spans[0]}"
  echo "$left $top $((right - left + 1)) $((bottom - top + 1))"
}

# Watching the display for windows appearing: a second xev, started with
# watchwindows, notes every window mapped on the root; a marker window of
# its own, mapped again, shows how far the watch has got.
WATCHLOG="" WATCHPID="" MARKPID="" MARKWIN="" WATCHFROM=0
watchwindows() {
  WATCHLOG=$(mktemp)
  xev -root -event substructure >"$WATCHLOG" 2>&1 &
  WATCHPID=$!
  xev -name orbivane-watchmark -geometry 4x4+0+0 >/dev/null 2>&1 &
  MARKPID=$!
  wait_until 10 eval 'MARKWIN=$(xdotool search --onlyvisible --name "^orbivane-watchmark\$" 2>/dev/null | head -n1); [ -n "$MARKWIN" ]' ||
    fail "the watch's marker window did not appear"
  MARKWIN=$(printf '0x%x' "$MARKWIN")
  # The watch may not be watching yet: the marker is mapped again until it is.
  wait_until 10 eval 'remark; mappedafter 0 | grep -qx "$MARKWIN"' ||
    fail "xev, watching the root, did not see its marker window mapped"
  WATCHFROM=$(wc -l <"$WATCHLOG")
}

# remark: maps the marker window again.
remark() { xdotool windowunmap --sync "$MARKWIN" windowmap --sync "$MARKWIN" 2>/dev/null; }

# mappedafter N: the windows the watch saw mapped after its first N lines.
# xev writes the root's MapNotify as two lines, the window mapped in the second:
#   MapNotify event, serial 18, synthetic NO, window 0x50d,
#       event 0x50d, window 0x200001, override NO
mappedafter() {
  tail -n +$(($1 + 1)) "$WATCHLOG" | grep -A1 '^MapNotify' |
    sed -n 's/^ *event 0x[0-9a-f]*, window \(0x[0-9a-f]*\), override.*/\1/p'
}

# newwindows: sets NEWWINDOWS to the windows, other than the marker, mapped
# since the last call (or watchwindows), their ids apart by spaces. The
# marker is mapped again and noted by the watch first, so every window
# mapped before the call is in. False when the watch does not note it.
NEWWINDOWS=""
newwindows() {
  local from=$WATCHFROM lines
  lines=$(wc -l <"$WATCHLOG")
  remark || return 1
  wait_until 10 eval 'mappedafter "$lines" | grep -qx "$MARKWIN"' || return 1
  WATCHFROM=$(wc -l <"$WATCHLOG")
  NEWWINDOWS=$(mappedafter "$from" | grep -vx "$MARKWIN" | sort -u | paste -sd' ')
}

stopwatch() {
  [ -n "$MARKPID" ] && kill "$MARKPID" 2>/dev/null
  [ -n "$WATCHPID" ] && kill "$WATCHPID" 2>/dev/null
  [ -n "$WATCHLOG" ] && rm -f "$WATCHLOG"
  MARKPID="" WATCHPID="" WATCHLOG=""
}

# readmenu WIN: reads the menu's green title and its three white entries off
# the screen where the picture stands (see fit), as menuclicks_e2e.sh reads
# the entries: each line of text, its letters, and the first letter, a
# capital standing on the baseline. For each of MENUNAMES it sets, in
# window pixels, INKLEFT and INKRIGHT (the first and last column of ink),
# INKTOP and INKBOTTOM (the rows of the line's ink, descenders included),
# BASELINE (the capital's lowest row) and INKMIDDLE (the column between the
# ends). Fails, saying why, when the screen does not show these lines.
MENUNAMES=(title Play Instructions Exit)
MENULETTERS=(8 4 12 4)
INKLEFT=() INKRIGHT=() INKTOP=() INKBOTTOM=() BASELINE=() INKMIDDLE=()
readmenu() {
  local w=$1 titlelines entries lines=() i glyphs left right top bottom capbottom width
  local above mleft mwidth colour
  read -r mleft _ mwidth _ <<<"$MENUTEXT"
  # Above the entries, across the picture: the title.
  above=$(fitregion 0 0 $PICTUREW 230)
  mapfile -t titlelines < <("$XPROBE" lines "$w" $above $GREEN)
  [ ${#titlelines[@]} -eq 1 ] || { echo "expected 1 line of green text above the entries, found: ${titlelines[*]}"; return 1; }
  mapfile -t entries < <("$XPROBE" lines "$w" $MENUTEXT $WHITE)
  [ ${#entries[@]} -eq 3 ] || { echo "expected 3 lines of white text on the menu, found: ${entries[*]}"; return 1; }
  lines=("${titlelines[0]}" "${entries[@]}")
  for i in 0 1 2 3; do
    read -r top bottom <<<"${lines[$i]}"
    if [ $i -eq 0 ]; then
      read -r left _ width _ <<<"$above"
      colour=$GREEN
    else
      left=$mleft width=$mwidth colour=$WHITE
    fi
    mapfile -t glyphs < <("$XPROBE" glyphs "$w" "$left" "$top" "$width" $((bottom - top + 1)) $colour)
    [ ${#glyphs[@]} -eq "${MENULETTERS[$i]}" ] || {
      echo "the line at rows $top..$bottom has ${#glyphs[@]} letters, not the ${MENULETTERS[$i]} of ${MENUNAMES[$i]}"
      return 1
    }
    read -r left _ _ capbottom <<<"${glyphs[0]}"
    read -r _ right _ _ <<<"${glyphs[-1]}"
    INKLEFT[i]=$left INKRIGHT[i]=$right INKTOP[i]=$top INKBOTTOM[i]=$bottom
    BASELINE[i]=$capbottom INKMIDDLE[i]=$(((left + right) / 2))
  done
}

# scaledfrom ONE...: compares the menu read last (readmenu) with the one read
# at the picture's own size, given as the 24 numbers "left right top bottom
# baseline middle" of each of MENUNAMES: every edge must stand where the
# fitted picture puts the same edge, within TOLERANCE pixels (the text is
# drawn anew at the larger size, so its edges fall a little otherwise than
# the scaled pixels'). Prints a line per name with the largest difference;
# fails on the first edge out of place.
scaledfrom() {
  local one=("$@") i k name edge was now want worst diff tolerance
  tolerance=$(((FITW + PICTUREW - 1) / PICTUREW + 1))
  for i in 0 1 2 3; do
    name=${MENUNAMES[$i]} worst=0
    for k in 0 1 2 3 4; do
      was=${one[$((i * 6 + k))]}
      case $k in
        0) edge="left column" now=${INKLEFT[i]} want=$((FITX + was * FITW / PICTUREW)) ;;
        1) edge="right column" now=${INKRIGHT[i]} want=$((FITX + ((was + 1) * FITW + PICTUREW / 2) / PICTUREW - 1)) ;;
        2) edge="top row" now=${INKTOP[i]} want=$((FITY + was * FITH / PICTUREH)) ;;
        3) edge="bottom row" now=${INKBOTTOM[i]} want=$((FITY + ((was + 1) * FITH + PICTUREH / 2) / PICTUREH - 1)) ;;
        4) edge="baseline" now=${BASELINE[i]} want=$((FITY + ((was + 1) * FITH + PICTUREH / 2) / PICTUREH - 1)) ;;
      esac
      diff=$((now - want))
      [ ${diff#-} -gt ${worst#-} ] && worst=$diff
      [ ${diff#-} -le "$tolerance" ] ||
        fail "$name's $edge is at $now; at the picture's own size it is at $was, which the picture at $FITX,$FITY, $FITW by $FITH, puts at $want (more than $tolerance pixels away)"
    done
    echo "  $name: columns ${INKLEFT[i]}..${INKRIGHT[i]}, rows ${INKTOP[i]}..${INKBOTTOM[i]} (baseline ${BASELINE[i]}); at its own size columns ${one[$((i * 6))]}..${one[$((i * 6 + 1))]}, rows ${one[$((i * 6 + 2))]}..${one[$((i * 6 + 3))]}; every edge within ${worst#-} pixels of where the fitted picture puts it"
  done
}

# menunumbers: the menu read last as scaledfrom takes it, in one line.
menunumbers() {
  local i out=()
  for i in 0 1 2 3; do
    out+=("${INKLEFT[i]}" "${INKRIGHT[i]}" "${INKTOP[i]}" "${INKBOTTOM[i]}" "${BASELINE[i]}" "${INKMIDDLE[i]}")
  done
  echo "${out[*]}"
}

# setmenu NUMBERS...: the menu read before, as menunumbers gave it, is the
# one read last again.
setmenu() {
  local f=("$@") i
  for i in 0 1 2 3; do
    INKLEFT[i]=${f[i * 6]} INKRIGHT[i]=${f[i * 6 + 1]} INKTOP[i]=${f[i * 6 + 2]}
    INKBOTTOM[i]=${f[i * 6 + 3]} BASELINE[i]=${f[i * 6 + 4]} INKMIDDLE[i]=${f[i * 6 + 5]}
  done
}

# The screen checks on the game's window, $win.
onmenu() { ismenu "$win"; }
ingame() { isgame "$win"; }
inpause() { ispaused "$win"; }
ininstructions() { isinstructions "$win"; }

# clicked WHAT X Y: a click at (X, Y) on the menu has chosen WHAT (Play,
# Instructions or Exit): the game or the instructions show, and Escape
# brings the menu back; or the game ends with status 0.
clicked() {
  local what=$1 x=$2 y=$3
  click "$win" "$x" "$y"
  case $what in
    Play)
      wait_until 5 ingame || fail "a click at $x,$y did not start the game"
      key "$win" Escape
      wait_until 5 onmenu || fail "Escape after the click at $x,$y did not show the menu" ;;
    Instructions)
      wait_until 5 ininstructions || fail "a click at $x,$y did not open the instructions"
      key "$win" Escape
      wait_until 5 onmenu || fail "Escape after the click at $x,$y did not show the menu" ;;
    Exit)
      wait_until 30 game_exited || fail "a click at $x,$y did not end the game"
      [ "$GAMESTATUS" -eq 0 ] || fail "the click at $x,$y ended the game with status $GAMESTATUS" ;;
  esac
}

# clickrows NEWGAME...: clicks the top row, the middle and the baseline of
# each entry of the menu read last (readmenu), at the entry's middle column,
# and sees each choose it. Exit ends the game: each of its rows after the
# first is clicked in a game of its own, which the command NEWGAME starts
# (and waits for its menu); that game shows it has taken its focus (it
# moves its cursor for a key) before the click, as SDL drops a click that
# comes with the focus.
clickrows() {
  local i k name rows
  for i in 1 2 3; do
    name=${MENUNAMES[$i]}
    rows=("${INKTOP[i]}" "$(((INKTOP[i] + BASELINE[i]) / 2))" "${BASELINE[i]}")
    for k in 0 1 2; do
      if [ "$name" = Exit ] && [ $k -gt 0 ]; then
        "$@"
        key "$win" Down
        wait_until 5 cursoronly "$win" 1 || fail "the new game did not move its cursor for Down"
      fi
      clicked "$name" "${INKMIDDLE[i]}" "${rows[k]}"
    done
    echo "$name: rows ${rows[*]} clicked at column ${INKMIDDLE[i]} each chose it"
  done
}
