# TERM and INT (Ctrl+C) end the game at any moment. In the menu, the main
# loop ends it as the close box does: status 0. While the X server the game
# connects to accepts and never answers, or while an error box holds start-up,
# the loop is not reading: the game ends at once with the signal's status
# (128 + its number), and the box's process goes with it. A loop asked to
# end that is held where it cannot (a frame whose swap never returns) is
# given three seconds, then the game ends with the signal's status. ALRM
# sent from outside, which the game never asks for, changes nothing: the
# game plays on and ends as ever.
#   end_signals.sh BOXLOG_LIBRARY NOCONTEXT_LIBRARY HOLDFRAME_LIBRARY CASE
source "$E2ELIB"
source "$(dirname "$E2ELIB")/errors.sh"
NOCONTEXT=$2
HOLDFRAME=$3
case=$4

# CASE: where the game is, and the signal sent there.
declare -A cases=([menu_term]="menu TERM 0" [menu_int]="menu INT 0" [silent_term]="silent TERM 143"
                  [silent_int]="silent INT 130" [box_term]="box TERM 143" [held_term]="held TERM 143"
                  [menu_alrm]="menu ALRM 0")
[ -n "${cases[$case]:-}" ] || fail "no case $case"
read -r where sig expected <<<"${cases[$case]}"

work=$(mktemp -d)
listener=""
trap 'stop_game; [ -n "$listener" ] && kill "$listener" 2>/dev/null; rm -rf "$work"' EXIT

case $where in
held)
  (cd "$ORBIVANE_ASSETS" && ORBIVANE_STARTUP_TIMES=1 HOLDFRAME_FILE=$work/hold LD_PRELOAD=$HOLDFRAME exec "$ORBIVANE") \
    >"$GAMELOG" 2>&1 &
  GAMEPID=$!
  menu() { grep -q "orbivane-startup first frame" "$GAMELOG"; }
  wait_until 60 menu || fail "no first frame"
  touch "$work/hold"
  wait_until 20 test -e "$work/hold.held" || fail "no frame was held"
  ;;
menu)
  (cd "$ORBIVANE_ASSETS" && ORBIVANE_STARTUP_TIMES=1 exec "$ORBIVANE") >"$GAMELOG" 2>&1 &
  GAMEPID=$!
  menu() { grep -q "orbivane-startup first frame" "$GAMELOG"; }
  wait_until 60 menu || fail "no first frame"
  ;;
silent)
  # An X server that takes the connection and never says a word, on the
  # first free TCP display; it notes each connection it takes.
  python3 - "$work" <<'PY' &
import socket, sys, os
work = sys.argv[1]
for n in range(50, 200):
    s = socket.socket()
    try:
        s.bind(("127.0.0.1", 6000 + n))
        break
    except OSError:
        s.close()
s.listen(4)
open(os.path.join(work, "display.tmp"), "w").write("%d\n" % n)
os.rename(os.path.join(work, "display.tmp"), os.path.join(work, "display"))
held = []
while True:
    c, _ = s.accept()
    held.append(c)
    open(os.path.join(work, "taken"), "a").write("taken\n")
PY
  listener=$!
  wait_until 20 test -s "$work/display" || fail "the silent server did not start"
  (cd "$ORBIVANE_ASSETS" && DISPLAY=127.0.0.1:$(cat "$work/display") exec "$ORBIVANE") >"$GAMELOG" 2>&1 &
  GAMEPID=$!
  wait_until 60 test -s "$work/taken" || fail "the game never connected to the silent server"
  # Still there, held by the server's silence.
  sleep 0.5
  kill -0 "$GAMEPID" 2>/dev/null || { game_exited; fail "the game ended before the signal, status $GAMESTATUS"; }
  ;;
box)
  touch "$work/boxes.log"
  (cd "$ORBIVANE_ASSETS" && LD_PRELOAD=$NOCONTEXT exec "$ORBIVANE") >"$GAMELOG" 2>&1 &
  GAMEPID=$!
  wait_until 60 box_window >/dev/null || fail "no error box from a game that has no context"
  ;;
esac

kill -s "$sig" "$GAMEPID"
if [ "$sig" = ALRM ]; then
  # Taken once it is no longer pending: by then it has done what it does.
  pending() { awk '/^(SigPnd|ShdPnd):/ { if (and(strtonum("0x" $2), 2^13)) found = 1 } END { exit !found }' \
    "/proc/$GAMEPID/status" 2>/dev/null; }
  wait_until 20 eval '! pending' || fail "ALRM was never taken"
  kill -0 "$GAMEPID" 2>/dev/null || { game_exited; fail "ALRM ended the game, status $GAMESTATUS"; }
  win=$(find_window Orbivane)
  "$XPROBE" close "$win"
fi
wait_until 20 game_exited || fail "the game still ran 20 s after $sig in the $where"
[ "$GAMESTATUS" -eq "$expected" ] || fail "$sig in the $where: exit status $GAMESTATUS, not $expected"
if [ "$where" = box ]; then
  gone() { [ -z "$(box_window)" ]; }
  wait_until 10 gone || fail "the error box outlived the game"
fi
echo "$sig in the $where: the game ended, status $GAMESTATUS"
