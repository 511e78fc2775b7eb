# The X display failing while the game makes its window and GL context, one
# case a run (each in an Xvfb of its own, which a case may kill):
#   probe_cut, probe_kill       the connection cut, or the server killed, as
#                               SDL makes its probe context with the window
#   context_cut, context_kill   the same as the game's own context is made
#   refused                     the server refuses the context: an indirect
#                               one, which Xvfb does not make
# A lost display leaves no box to show: the game says so in its one line and
# ends with status 1. A refusal shows the game's box, with no window behind
# it, and status 1. Never Xlib's own words, a crash or a core.
#   display_failures.sh BOXLOG_LIBRARY LOSEDISPLAY_LIBRARY CASE
source "$E2ELIB"
source "$(dirname "$E2ELIB")/errors.sh"
source "$(dirname "$0")/faultlib.sh"
LOSEDISPLAY=$2
case=$3

# Where the display is lost: the context made as number N (1 the probe, 2
# the game's own), and how.
declare -A losses=([probe_cut]="1 cut" [probe_kill]="1 kill" [context_cut]="2 cut" [context_kill]="2 kill")
# What the shim notes when it has lost the display, by how.
declare -A lostby=([cut]="cut the X connection" [kill]="killed the X server")
words="could not open the game window"

dir=$(fresh "$case")
touch "$dir/boxes.log" "$dir/boxes.log.answered"
GAMEDIR=$dir
if [ "$case" = refused ]; then
  (cd "$dir" && LIBGL_ALWAYS_INDIRECT=1 LD_PRELOAD=$BOXLIB BOXLOG=$dir/boxes.log exec "$ORBIVANE") >"$GAMELOG" 2>&1 &
  GAMEPID=$!
  # A game that ends on its own instead is not waited for to the bound.
  boxorend() { recorded "$dir/boxes.log" 1 || ! kill -0 "$GAMEPID" 2>/dev/null; }
  wait_until 60 boxorend && recorded "$dir/boxes.log" 1 ||
    { game_exited; fail "no box while the server refuses the context; exit status ${GAMESTATUS:-?}"; }
  box_alone_then_end "$dir" "$words"
  echo "refused: the window let go, its box alone, exit status 1"
  exit 0
fi

[ -n "${losses[$case]:-}" ] || fail "no case $case"
read -r at by <<<"${losses[$case]}"
(cd "$dir" && SDL_OPENGL_LIBRARY=$LOSEDISPLAY LOSEDISPLAY_AT=$at LOSEDISPLAY_BY=$by LOSEDISPLAY_LOG=$dir/lost.log \
  LD_PRELOAD=$BOXLIB BOXLOG=$dir/boxes.log exec "$ORBIVANE") >"$GAMELOG" 2>&1 &
GAMEPID=$!
wait_until 60 game_exited || fail "the game did not end after losing its display"
# The display must have been lost where the case says, or the test proves nothing.
grep -qx "${lostby[$by]} at context $at" "$dir/lost.log" 2>/dev/null ||
  fail "the display was not lost at context $at; the shim noted: $(cat "$dir/lost.log" 2>/dev/null)"
[ "$GAMESTATUS" -eq 1 ] || fail "exit status $GAMESTATUS"
[ "$(cat "$GAMELOG")" = "error: $words" ] || fail "the game did not say just its line"
[ ! -s "$dir/boxes.log" ] || fail "a box was asked for with no display: $(cat "$dir/boxes.log")"
echo "$case: ${lostby[$by]} at context $at; the game's line and exit status 1"
