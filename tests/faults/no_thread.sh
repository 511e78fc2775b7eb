# A thread the game cannot start (the preloaded library refuses one of the
# game's threads, as a system at its limit of processes would), one case a
# run:
#   sky      the sky's painter: the sky is painted on the main thread
#            instead, and the game plays as ever
#   ticker   the game's timer: its box, no window behind it, status 1
#   music    the music thread: the same, in the music's words
# Never an uncaught exception, an abort or a core.
#   no_thread.sh BOXLOG_LIBRARY NOTHREAD_LIBRARY CASE
source "$E2ELIB"
source "$(dirname "$E2ELIB")/errors.sh"
source "$(dirname "$0")/faultlib.sh"
NOTHREAD=$2
case=$3

# Each case: the number of the game's thread refused, in the order start-up
# starts them, and the box that must say so ("" when the game plays on).
declare -A refused=([sky]=1 [ticker]=2 [music]=3)
declare -A boxes=([sky]="" [ticker]="error|could not start the game's timer" [music]="error|could not start the music")
[ -n "${refused[$case]:-}" ] || fail "no case $case"
at=${refused[$case]}
expected=${boxes[$case]}

dir=$(fresh "$case")
# The refusal must have happened, or the case proves nothing.
refusedthread() {
  grep -qx "refused the game's thread $at" "$dir/refused.log" 2>/dev/null ||
    fail "the game's thread $at was never asked for; the library noted: $(cat "$dir/refused.log" 2>/dev/null)"
}
# What a thread that cannot start must never become.
unhandled() { grep -qE 'terminate called|what\(\)|Aborted|core dumped' "$GAMELOG"; }

if [ -z "$expected" ]; then
  check_start "$dir" title "" env LD_PRELOAD="$BOXLIB $NOTHREAD" NOTHREAD_AT="$at" NOTHREAD_LOG="$dir/refused.log"
  refusedthread
  ! unhandled || fail "the game did not handle the refusal"
  echo "$case: refused, and the game played on and closed with status 0"
  exit 0
fi

touch "$dir/boxes.log" "$dir/boxes.log.answered"
GAMEDIR=$dir
(cd "$dir" && LD_PRELOAD="$BOXLIB $NOTHREAD" BOXLOG=$dir/boxes.log NOTHREAD_AT=$at NOTHREAD_LOG=$dir/refused.log \
  exec "$ORBIVANE") >"$GAMELOG" 2>&1 &
GAMEPID=$!
# A game that ends on its own instead is not waited for to the bound.
boxorend() { recorded "$dir/boxes.log" 1 || ! kill -0 "$GAMEPID" 2>/dev/null; }
wait_until 60 boxorend && recorded "$dir/boxes.log" 1 ||
  { game_exited; fail "no box; the game ended with status ${GAMESTATUS:-?}"; }
refusedthread
[ "$(cat "$dir/boxes.log")" = "$expected" ] || fail "boxes shown: $(cat "$dir/boxes.log")"
# The window's end reaches the server on the game's own connection, the box
# on another: it is given a moment to be gone.
nowindow() { [ -z "$(find_window Orbivane)" ]; }
wait_until 5 nowindow || fail "the game's window is still there behind its box"
answer_boxes 1
wait_until 20 game_exited || fail "the game did not end after its box"
! unhandled || fail "the game did not handle the refusal"
[ "$GAMESTATUS" -eq 1 ] || fail "exit status $GAMESTATUS"
echo "$case: refused; its box alone, exit status 1"
