# The command line, on a screen of 1920 by 1280 (--scale 2 fits): --help
# and --version answer on stdout with status 0; an unknown option, a bad
# scale, a file that cannot be recorded to or replayed is refused in one
# line on stderr naming it (pointing at --help for a fault of the line
# itself), status 2. Each is tried three ways, with the same answer each way: in the
# game's folder on the display, which a watch shows no window appearing on;
# in an empty folder on the display; and in an empty folder with no
# DISPLAY at all. Options the game takes start it: its window comes up and
# closes with status 0, from an empty folder too, whose game finds its files.
source "$E2ELIB"
source "$(dirname "${BASH_SOURCE[0]}")/sizes.sh"

screen=$(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*x[0-9]*\) pixels.*/\1/p')
[ "$screen" = 1920x1280 ] || fail "the display's screen is $screen, not the 1920x1280 this test is for (XVFB_SCREEN)"
scratch=$(mktemp -d)
empty=$scratch/empty
mkdir "$empty"
trap 'stop_game; stopwatch; rm -rf "$scratch"' EXIT
watchwindows

# run WAY ARG...: runs the game with the arguments the way named: "display"
# (in its own folder), "elsewhere" (an empty folder) or "nodisplay" (an
# empty folder, DISPLAY unset); its status in STATUS, its outputs in
# $scratch/out and $scratch/err. A run on the display must show no window.
run() {
  local way=$1
  shift
  case $way in
    display) (cd "$ORBIVANE_ASSETS" && exec timeout 30 "$ORBIVANE" "$@") ;;
    elsewhere) (cd "$empty" && exec timeout 30 "$ORBIVANE" "$@") ;;
    nodisplay) (cd "$empty" && exec env -u DISPLAY timeout 30 "$ORBIVANE" "$@") ;;
  esac >"$scratch/out" 2>"$scratch/err"
  STATUS=$?
  if [ "$way" != nodisplay ]; then
    newwindows || fail "the watch on the display did not see its marker again"
    [ -z "$NEWWINDOWS" ] || fail "$* ($way) showed a window: $NEWWINDOWS"
  fi
}
ways=(display elsewhere nodisplay)

# refused LINE ARG...: each way, the arguments are refused with exactly
# this one line on stderr, nothing on stdout and status 2.
refused() {
  local want=$1 way
  shift
  for way in "${ways[@]}"; do
    run "$way" "$@"
    [ $STATUS -eq 2 ] || fail "$(printf '[%s] ' "$@")($way) ended with status $STATUS, not 2; stderr: $(cat "$scratch/err")"
    [ "$(cat "$scratch/err")" = "$want" ] && [ "$(wc -l <"$scratch/err")" -eq 1 ] ||
      fail "$(printf '[%s] ' "$@")($way) said on stderr: '$(cat "$scratch/err")', not the one line '$want'"
    [ ! -s "$scratch/out" ] || fail "$(printf '[%s] ' "$@")($way) wrote to stdout: $(cat "$scratch/out")"
  done
  echo "$(printf '[%s] ' "$@")-> status 2, stderr '$want', no window"
}

# answers CHECK ARG...: each way, the arguments end the game with status 0,
# nothing on stderr and on stdout the same text, which the check passes.
answers() {
  local check=$1 way first=""
  shift
  for way in "${ways[@]}"; do
    run "$way" "$@"
    [ $STATUS -eq 0 ] || fail "$* ($way) ended with status $STATUS, not 0; stderr: $(cat "$scratch/err")"
    [ ! -s "$scratch/err" ] || fail "$* ($way) wrote to stderr: $(cat "$scratch/err")"
    if [ -z "$first" ]; then
      first=$(cat "$scratch/out")
      $check "$scratch/out" || fail "$* printed:"$'\n'"$first"
    else
      [ "$(cat "$scratch/out")" = "$first" ] || fail "$* ($way) printed otherwise than in the game's folder:"$'\n'"$(cat "$scratch/out")"
    fi
  done
}

# The usage: a first line naming the program, every option and every key.
usage() {
  local line
  [ "$(head -n1 "$1")" = "Usage: orbivane [OPTION]..." ] || { echo "the first line is not the usage" >&2; return 1; }
  for line in '^  --fullscreen  ' '^  --scale N  ' '^  --mute  ' '^  --record FILE  ' '^  --replay FILE  ' \
    '^  --headless  ' '^  --help  ' '^  --version  ' '^Controls:' \
    'Left / Right' 'Right Ctrl' 'Up / Down' 'Enter' ' P ' 'Escape' 'F11, Alt+Enter' ' M$' 'left click$'; do
    grep -q -- "$line" "$1" || { echo "no line matching '$line'" >&2; return 1; }
  done
}
version() { [ "$(cat "$1")" = "orbivane 1.0.0" ] && [ "$(wc -l <"$1")" -eq 1 ]; }

answers usage --help
echo "--help: status 0, the usage on stdout ($(wc -l <"$scratch/out") lines, every option and key), nothing else, no window"
answers version --version
echo "--version: status 0, 'orbivane 1.0.0' on stdout, nothing else, no window"

unknown() { echo "orbivane: unknown option \"$1\"; see orbivane --help"; }
notscale() { echo "orbivane: --scale takes a whole number from 1 to 8, not \"$1\"; see orbivane --help"; }
refused "$(unknown --bogus)" --bogus
refused "$(unknown -x)" -x
refused "$(unknown fullscreen)" fullscreen
refused "$(unknown --fullscreen=yes)" --fullscreen=yes
refused "$(unknown --bogus)" --mute --bogus
refused "$(unknown --bogus)" --help --bogus
refused "$(unknown --bogus)" --bogus --version
refused "$(unknown extra)" --version extra
refused "orbivane: --scale needs a whole number from 1 to 8; see orbivane --help" --scale
refused "orbivane: --scale needs a whole number from 1 to 8; see orbivane --help" --fullscreen --scale
for n in 0 9 2x ""; do refused "$(notscale "$n")" --scale "$n"; done
for n in -1 abc " 2" +2 1.5 ""; do refused "$(notscale "$n")" "--scale=$n"; done
refused "orbivane: --headless goes with --replay FILE; see orbivane --help" --headless --mute
refused "orbivane: --record and --replay do not go together; see orbivane --help" --record a --replay b
refused "orbivane: --replay needs a recording to show; see orbivane --help" --replay
refused "orbivane: cannot record to $scratch/nofolder/game.replay: No such file or directory" --record "$scratch/nofolder/game.replay"
refused "orbivane: cannot record to $empty: it is a folder" --record "$empty"
refused "orbivane: cannot record to /dev/null: it is not a regular file" --record /dev/null
refused "orbivane: cannot replay $scratch/none.replay: there is no such file" --replay "$scratch/none.replay"
refused "orbivane: cannot replay /dev/zero: it is a device, not a recording" --replay /dev/zero --headless

# Options the game takes: it starts, shows its menu and ends on a close
# request. Without a window manager fullscreen is not granted, so the window
# keeps the size --scale gives it.
for line in "--mute|792 571" "--scale=1 --mute|792 571" "--scale 2 --mute --fullscreen|1584 1142"; do
  IFS='|' read -r args size <<<"$line"
  # shellcheck disable=SC2086
  launch $args
  win=$(wait_window Orbivane 30) || fail "$args: no window"
  read -r w h <<<"$size"
  fit 0 0 "$w" "$h"
  [ "$("$XPROBE" size "$win")" = "$size" ] || fail "$args: the client area is $("$XPROBE" size "$win"), not $size"
  wait_until 30 ismenu "$win" ||
    fail "$args: no menu with its title where the picture filling the client area puts it (its lower half in rows $(
      fitregion $TITLE | awk '{print $2 ".." $2 + $4 - 1}')); the rows holding green: $(
      "$XPROBE" lines "$win" 0 0 $size $GREEN | tr ' ' . | sed 's/\./../' | paste -sd' ')"
  "$XPROBE" close "$win"
  wait_until 10 game_exited || fail "$args: the game did not end on the close request"
  [ "$GAMESTATUS" -eq 0 ] || fail "$args: status $GAMESTATUS after the close request"
  echo "$args: started with a client area of ${size/ / by }, showed its menu, closed with status 0"
done

# Started with no option from a folder that holds none of its files, the
# game moves to the folder its build put them in: no box, its menu, status 0.
start_game "$empty"
win=$(wait_window Orbivane 30) || fail "started in an empty folder: no game window (a box about its files?)"
fit 0 0 792 571
wait_until 30 ismenu "$win" || fail "started in an empty folder: no menu"
"$XPROBE" close "$win"
wait_until 10 game_exited || fail "started in an empty folder: the game did not end on the close request"
[ "$GAMESTATUS" -eq 0 ] || fail "started in an empty folder: status $GAMESTATUS"
[ ! -s "$GAMELOG" ] || fail "started in an empty folder, the game said: $(cat "$GAMELOG")"
echo "no option, in an empty folder: found its files, showed its menu, closed with status 0"
