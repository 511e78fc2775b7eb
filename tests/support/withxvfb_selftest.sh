#!/usr/bin/env bash
# with-xvfb.sh's own test: however it ends (its command's end, TERM as from a
# time-out, INT as from Ctrl-C, HUP as from a closed terminal, a command that
# ignores all three) it leaves nothing behind: not the X server, not its
# command, not what the command started in the background, not its scratch
# folder; and it ends with its command's status, or by the signal it got.
set -u
wrapper=$(cd "$(dirname "$0")" && pwd)/with-xvfb.sh
work=$(mktemp -d)
mkdir "$work/tmp"
pids=()
trap 'for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The command: starts a sleeper in the background, notes its own pid, the
# sleeper's and the display, then waits on a second sleeper ("sleeps"), or
# first ignores TERM, INT and HUP, as its sleepers then do too ("stubborn"),
# or, once the test has read its notes, ends with status 3, leaving its
# sleeper behind ("leaves").
cat >"$work/command.sh" <<'EOF'
notes=$1 mode=$2
[ "$mode" = stubborn ] && trap '' TERM INT HUP
sleep 1001 &
sleeper=$!
if [ "$mode" = leaves ]; then
  echo "$$ $sleeper $DISPLAY" >"$notes.tmp"
  mv "$notes.tmp" "$notes"
  end=$((SECONDS + 60))
  until [ -e "$notes.read" ] || [ $SECONDS -ge $end ]; do sleep 0.05; done
  exit 3
fi
sleep 1002 &
echo "$$ $sleeper $DISPLAY $!" >"$notes.tmp"
mv "$notes.tmp" "$notes"
wait
EOF

# running PID: true while the process is there and not a zombie.
running() { [ -r "/proc/$1/stat" ] && [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" != Z ]; }

# gone PID...: true once none of the processes runs, polled for 5 s.
gone() {
  local end=$((SECONDS + 5)) p left
  while :; do
    left=""
    for p in "$@"; do running "$p" && left+=" $p"; done
    [ -z "$left" ] && return 0
    [ $SECONDS -ge $end ] && { echo "$left"; return 1; }
    sleep 0.05
  done
}

# check NAME MODE SIGNAL STATUS: runs the wrapper around the command, sends
# it SIGNAL (none: lets the command end), and checks its status and that
# everything it started has gone.
check() {
  local name=$1 mode=$2 signal=$3 want=$4 notes=$work/notes.$1 w server end status left before=$failures
  # Started as a job of its own, as a shell starts a command: a background
  # command of a script without job control would ignore INT from the start.
  set -m
  TMPDIR=$work/tmp WITH_XVFB_GRACE=1 bash "$wrapper" bash "$work/command.sh" "$notes" "$mode" &
  w=$!
  set +m
  pids+=("$w")
  end=$((SECONDS + 60))
  until [ -s "$notes" ] || [ $SECONDS -ge $end ] || ! running "$w"; do sleep 0.05; done
  server=$(pgrep -P "$w" -x Xvfb)
  read -r child sleeper display own <"$notes" 2>/dev/null ||
    { fail "$name: the command did not start"; return; }
  pids+=($server $child $sleeper $own)
  [ -n "$server" ] || fail "$name: no X server found beside the command"
  [[ $display == :* ]] || fail "$name: the command's DISPLAY is \"$display\""
  touch "$notes.read"
  [ "$signal" = none ] || kill -s "$signal" "$w"
  end=$((SECONDS + 30))
  while running "$w" && [ $SECONDS -lt $end ]; do sleep 0.05; done
  running "$w" && { fail "$name: the wrapper still runs 30 s after $signal"; return; }
  { wait "$w"; } 2>/dev/null
  status=$?
  [ "$status" -eq "$want" ] || fail "$name: status $status, expected $want"
  left=$(gone $server $child $sleeper $own) || fail "$name: still running:$left"
  [ -z "$(ls -A "$work/tmp")" ] || fail "$name: left in the temporary folder: $(ls -A "$work/tmp")"
  [ $failures -eq $before ] &&
    echo "$name: status $status, server, command and its sleepers gone, no scratch folder left"
}

check "command ends, leaving a sleeper" leaves none 3
check "TERM" sleeps TERM 143
check "INT" sleeps INT 130
check "HUP" sleeps HUP 129
check "TERM to a command that ignores it" stubborn TERM 143
check "INT to a command that ignores it" stubborn INT 130

[ $failures -eq 0 ] || { echo "$failures checks failed"; exit 1; }
echo "with-xvfb.sh left nothing behind in any of its six ends"
