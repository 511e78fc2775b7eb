# Faults met while the game makes its window, each told by its cause:
#   crash         a real segmentation fault inside Mesa's GLX, the X server alive
#   sent          SIGSEGV sent from outside while the game is inside Mesa's GLX
#   sent_AT       SIGSEGV sent from outside with the game held at start-up's
#                 mark AT (display, sdl window, first frame)
#   killed, cut   the server killed, or the connection cut, then the fault in
#                 Mesa's GLX, as Mesa reads through a reply that never came
#   late          a request the server refuses, still on its way as the
#                 window's verdict is taken
# A crash, and a SIGSEGV sent, end the game as SIGSEGV does (status 139, no
# line of the game's: a core where they are kept, none here); a fault with
# the display gone is the lost display, its line and status 1; the late
# refusal is start-up's box, with no window behind it, and status 1.
#   window_faults.sh BOXLOG_LIBRARY WINDOWFAULTS_LIBRARY CASE
source "$E2ELIB"
source "$(dirname "$E2ELIB")/errors.sh"
source "$(dirname "$0")/faultlib.sh"
WINDOWFAULTS=$2
case=$3
words="could not open the game window"
ulimit -c 0

# state PID: the process's state letter (T stopped), empty once it is gone.
state() { sed -n 's/^[^)]*) \(.\).*/\1/p' "/proc/$1/stat" 2>/dev/null; }

declare -A marks=([sent_display]="display" [sent_sdlwindow]="sdl window" [sent_firstframe]="first frame")
declare -A kinds=([crash]=crash [sent]=sent [killed]=killed [cut]=cut [late]=late)
kind=${kinds[$case]:-}
stopat=${marks[$case]:-}
[ -n "$kind$stopat" ] || fail "no case $case"

dir=$(fresh "$case")
touch "$dir/boxes.log" "$dir/boxes.log.answered"
GAMEDIR=$dir
(cd "$dir" && WINDOWFAULT=$kind WINDOWFAULT_LOG=$dir/fault.log ORBIVANE_STARTUP_STOP=$stopat \
  LD_PRELOAD="$BOXLIB $WINDOWFAULTS" BOXLOG=$dir/boxes.log exec "$ORBIVANE") >"$GAMELOG" 2>&1 &
GAMEPID=$!

# noted LINE: the shim has written this line.
noted() { grep -qx "$1" "$dir/fault.log" 2>/dev/null; }
# The fault must have been met as the case says, or the test proves nothing.
metfault() { noted "$1" || fail "the fault was not met ($1); the shim noted: $(cat "$dir/fault.log" 2>/dev/null)"; }

case $case in
late)
  wait_until 60 recorded "$dir/boxes.log" 1 || { game_exited; fail "no box for the late refusal; exit status ${GAMESTATUS:-?}"; }
  metfault "sent a request the server refuses"
  box_alone_then_end "$dir" "$words"
  echo "late: the refusal seen before the verdict; the window let go, its box alone, exit status 1"
  exit 0
  ;;
sent)
  wait_until 60 noted "waiting for a signal" || fail "the game never reached Mesa's GLX"
  kill -SEGV "$GAMEPID"
  ;;
sent_*)
  held() { [ "$(state "$GAMEPID")" = T ]; }
  wait_until 60 held || fail "the game did not stop at '$stopat'"
  kill -SEGV "$GAMEPID"
  kill -CONT "$GAMEPID"
  ;;
esac

wait_until 60 game_exited || fail "the game did not end"
[ ! -s "$dir/boxes.log" ] || fail "a box was asked for: $(cat "$dir/boxes.log")"
case $case in
crash | sent*)
  [ "$case" = crash ] && metfault faulted
  [ "$GAMESTATUS" -eq 139 ] || fail "exit status $GAMESTATUS, not SIGSEGV's 139"
  [ ! -s "$GAMELOG" ] || fail "the game took SIGSEGV for something it could say"
  echo "$case: ended by SIGSEGV, without a word of the game's"
  ;;
killed | cut)
  metfault "$([ "$case" = killed ] && echo "killed the X server" || echo "cut the X connection")"
  metfault faulted
  [ "$GAMESTATUS" -eq 1 ] || fail "exit status $GAMESTATUS"
  [ "$(cat "$GAMELOG")" = "error: $words" ] || fail "the game did not say just its line"
  echo "$case: the fault with the display gone; the game's line and exit status 1"
  ;;
esac
