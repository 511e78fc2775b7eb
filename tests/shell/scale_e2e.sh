# --scale on a screen of 1920 by 1280 without a window manager: --scale 2
# opens a client area of 1584 by 1142 holding the picture twice its size,
# the sky filling it and the title and menu entries where the doubled
# picture puts them (against a game at its own size on the same screen);
# clicks on the rows of each menu word choose its entry. A scale the screen
# cannot hold is refused with one line naming the largest that fits, status
# 2 and no window.
source "$E2ELIB"
source "$(dirname "${BASH_SOURCE[0]}")/sizes.sh"

screen=$(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*x[0-9]*\) pixels.*/\1/p')
[ "$screen" = 1920x1280 ] || fail "the display's screen is $screen, not the 1920x1280 this test is for (XVFB_SCREEN)"
scratch=$(mktemp -d)
trap 'stop_game; stopwatch; rm -rf "$scratch"' EXIT

# gameat WIDTH HEIGHT ARG...: a game started with these arguments, its
# client area of this size, its menu up.
gameat() {
  local size="$1 $2"
  shift 2
  launch "$@"
  win=$(wait_window Orbivane 30) || fail "no window for '$*'"
  [ "$("$XPROBE" size "$win")" = "$size" ] || fail "with '$*' the client area is $("$XPROBE" size "$win"), not ${size/ / by }"
  wait_until 30 onmenu || fail "no menu with '$*'"
}

# The menu at the picture's own size, on this screen.
unfit
gameat 792 571
readmenu "$win" >"$scratch/why" || fail "$(cat "$scratch/why")"
read -ra onemenu <<<"$(menunumbers)"
"$XPROBE" close "$win"
wait_until 10 game_exited || fail "the game did not end on the close request"

# --scale 2: the client area and the picture twice the size.
fit 0 0 $((2 * PICTUREW)) $((2 * PICTUREH))
gameat 1584 1142 --scale 2
echo "--scale 2: client area 1584 by 1142; the menu against the one at its own size:"
readmenu "$win" >"$scratch/why" || fail "$(cat "$scratch/why")"
scaledfrom "${onemenu[@]}"
key "$win" Return
wait_until 5 ingame || fail "Enter did not start the game"
key "$win" p
wait_until 5 inpause || fail "P did not pause the game"
seen=$(wherepicture "$win") || fail "$seen"
[ "$seen" = "0 0 1584 1142" ] || fail "the sky covers $seen (x y width height), not the whole client area"
echo "the sky fills the whole client area"
key "$win" Escape
wait_until 5 onmenu || fail "Escape did not show the menu"

# The top row, the middle and the baseline of each word choose it; the
# games the rows of Exit take after the first are started with the option's
# other spelling.
clickrows gameat 1584 1142 --scale=2

# Scales the screen cannot hold: refused before any window, in one line.
watchwindows
for n in 3 8; do
  for spelling in "--scale $n" "--scale=$n"; do
    # shellcheck disable=SC2086
    (cd "$ORBIVANE_ASSETS" && exec timeout 30 "$ORBIVANE" $spelling) >"$scratch/out" 2>"$scratch/err"
    status=$?
    newwindows || fail "the watch on the display did not see its marker again"
    want="orbivane: --scale $n does not fit this screen; the largest that fits is 2"
    [ $status -eq 2 ] || fail "$spelling ended with status $status, not 2; it said: $(cat "$scratch/err")"
    [ "$(cat "$scratch/err")" = "$want" ] && [ "$(wc -l <"$scratch/err")" -eq 1 ] ||
      fail "$spelling said on stderr: '$(cat "$scratch/err")', not the one line '$want'"
    [ ! -s "$scratch/out" ] || fail "$spelling wrote to stdout: $(cat "$scratch/out")"
    [ -z "$NEWWINDOWS" ] || fail "$spelling showed a window: $NEWWINDOWS"
    echo "$spelling: refused with status 2, one line on stderr, no window"
  done
done
echo "scale: --scale 2 doubles the window and the picture, clicks choose; scales that do not fit are refused"
