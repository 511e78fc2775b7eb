#!/usr/bin/env bash
# Runs a command in a fresh Xvfb display of its own (800x600 is too small for
# nothing; the screen is 1024x768x24, or XVFB_SCREEN's WIDTHxHEIGHTxDEPTH for
# a test that needs another size), and stops the server afterwards. The
# command finds the server's process id in WITH_XVFB_PID.
#   [XVFB_SCREEN=1920x1080x24] with-xvfb.sh COMMAND [ARGS...]
# The command runs in a process group of its own. However this script ends
# (the command's end, a ctest time-out's TERM, Ctrl-C's INT, a closed
# terminal's HUP) it passes the signal on to that group, gives it
# WITH_XVFB_GRACE seconds (5) to end, kills whatever of it is left, and stops
# the server the same way: nothing it started outlives it.
set -u
grace=${WITH_XVFB_GRACE:-5}
screen=${XVFB_SCREEN:-1024x768x24}
if ! [[ $screen =~ ^[1-9][0-9]*x[1-9][0-9]*x[1-9][0-9]*$ ]]; then
  echo "with-xvfb: XVFB_SCREEN is '$screen', not WIDTHxHEIGHTxDEPTH such as 1920x1080x24" >&2
  exit 2
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/with-xvfb.XXXXXX") || exit 1
xvfb="" group="" finished=""

# alive PID|-GROUP: true while the process, or any process of the group, is there.
alive() { kill -0 -- "$1" 2>/dev/null; }

# stop SIGNAL PID|-GROUP WHAT: sends the signal, waits up to the grace time
# for the target to end, then kills it, saying so.
stop() {
  local end=$((SECONDS + grace))
  alive "$2" || return 0
  kill -s "$1" -- "$2" 2>/dev/null
  while alive "$2" && [ $SECONDS -lt "$end" ]; do sleep 0.05; done
  alive "$2" || return 0
  echo "with-xvfb: $3 still ran $grace s after $1; killed" >&2
  kill -s KILL -- "$2" 2>/dev/null
}

# finish [SIGNAL]: ends the command's group (with the signal this script
# got, TERM otherwise) and the server, and removes the scratch folder.
finish() {
  [ -n "$finished" ] && return
  finished=yes
  [ -n "$group" ] && stop "${1:-TERM}" "-$group" "the command"
  [ -n "$xvfb" ] && stop TERM "$xvfb" "Xvfb"
  wait 2>/dev/null
  rm -rf "$scratch"
}
trap finish EXIT
# On a signal: clean up, then end by the same signal, so whoever started this
# script sees how it ended.
for sig in TERM INT HUP; do
  # shellcheck disable=SC2064
  trap "finish $sig; trap - $sig EXIT; kill -s $sig \$\$" "$sig"
done

# Job control puts the server and the command each in a process group of its
# own, which can be signalled whole, and keeps their INT and QUIT as they
# are (without it, background commands ignore both).
set -m

# The server writes its display number into a fifo in the scratch folder,
# held open for reading and writing here so that neither side's open waits
# and a server that dies early is noticed.
mkfifo -m 600 "$scratch/display"
exec 3<>"$scratch/display"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset >"$scratch/xvfb.log" 2>&1 &
xvfb=$!
set +m
# It writes the number and the newline apart, and a read that times out
# between the two keeps what it has read: the pieces are put together.
num="" line=""
end=$((SECONDS + 20))
until [ -n "$line" ]; do
  read -r -t 0.2 part <&3 && line=yes
  num+=$part
  [ -n "$line" ] || { alive "$xvfb" && [ $SECONDS -lt $end ]; } || break
done
exec 3<&-
if [ -z "$line" ] || [ -z "$num" ]; then
  if alive "$xvfb"; then
    echo "Xvfb gave no display in 20 s; it said:" >&2
  else
    wait "$xvfb"
    echo "Xvfb ended (status $?) before it gave its display; it said:" >&2
    xvfb=""
  fi
  tail -n 20 "$scratch/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$num"
# The server's process, for a test that kills it: a server started with
# -displayfd writes no lock file that would name it.
export WITH_XVFB_PID=$xvfb

# The command runs in the background so that a signal reaches this script's
# trap at once instead of after the command has ended. A background command
# reading the terminal would be stopped for good, so it reads nothing there.
[ -t 0 ] && exec </dev/null
set -m
"$@" &
group=$!
set +m
wait "$group"
status=$?
exit $status
