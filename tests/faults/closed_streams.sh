# The game started with its standard input, output and error closed, as a
# launcher may start it: the files it opens must not take their numbers, or
# a library's message for the terminal lands in what took them (in the X
# connection, it stops the game). It must reach its menu with 0, 1 and 2 on
# /dev/null (0 for reading, 1 and 2 for writing), show no box, and close
# cleanly with status 0.
#   closed_streams.sh BOXLOG_LIBRARY
source "$E2ELIB"
source "$(dirname "$E2ELIB")/errors.sh"
source "$(dirname "$0")/faultlib.sh"

dir=$(fresh closed)
touch "$dir/boxes.log" "$dir/boxes.log.answered"
GAMEDIR=$dir
(cd "$dir" && LD_PRELOAD=$BOXLIB BOXLOG=$dir/boxes.log exec "$ORBIVANE" 0<&- 1>&- 2>&-) &
GAMEPID=$!
win=$(await_window) || fail "no game window"
wait_until 60 ismenu "$win" || fail "the menu's green title did not show"

# descriptor FD: where the game's descriptor leads, and how it is open
# (0 reading, 1 writing, 2 both; the low bits of the flags, in octal).
descriptor() {
  local flags
  flags=$(awk '/^flags:/ { print $2 }' "/proc/$GAMEPID/fdinfo/$1" 2>/dev/null)
  echo "$(readlink "/proc/$GAMEPID/fd/$1") $(( 8#${flags:-0} & 3 ))"
}
for fd in 0 1 2; do
  want="/dev/null 1"
  [ $fd -eq 0 ] && want="/dev/null 0"
  got=$(descriptor $fd)
  [ "$got" = "$want" ] || fail "descriptor $fd is $got, not $want"
done
[ ! -s "$dir/boxes.log" ] || fail "boxes shown: $(cat "$dir/boxes.log")"
kill -0 "$GAMEPID" 2>/dev/null || fail "the game died"
"$XPROBE" close "$win"
wait_until 20 game_exited || fail "the game did not end after the close request"
[ "$GAMESTATUS" -eq 0 ] || fail "exit status $GAMESTATUS"
echo "closed streams: 0, 1 and 2 on /dev/null, the menu shown, exit status 0"
