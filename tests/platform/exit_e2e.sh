# Start and close, again and again: the real program, with its music playing
# in real time into a file nobody reads, is asked to close through its window
# at different moments after the window appears, and must end each time, at
# once, with status 0 and without a word from a sanitizer; every tenth run
# has no display and must end with status 1 and its message, while its sky is
# still being painted. Three run at once to keep the loop short.
#   exit_e2e.sh [RUNS]   (50 by default)
source "$E2ELIB"
runs=${1:-50}
together=3
work=$(mktemp -d)
# Games still running when the script is stopped are ended with it.
trap 'kill $(cat "$work"/pid* 2>/dev/null) $(jobs -p) 2>/dev/null; wait; stop_game; rm -rf "$work"' EXIT

# What a sanitizer says when it finds a fault.
sanitizerwords='AddressSanitizer|LeakSanitizer|ThreadSanitizer|UndefinedBehaviorSanitizer|runtime error:'
# All the game says without a display: its one line, no library's words before it.
nodisplayline='orbivane: no display to open a window on; run it from a desktop session (is DISPLAY set?)'

# onerun N: one start and close; prints why when it goes wrong.
onerun() {
  local n=$1 log=$work/run$1.log pid win status end
  if [ $((n % 10)) -eq 0 ]; then
    (cd "$ORBIVANE_ASSETS" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR \
      "$ORBIVANE") >"$log" 2>&1 </dev/null
    status=$?
    [ "$status" -eq 1 ] || { echo "run $n without a display: status $status"; return 1; }
    [ "$(cat "$log")" = "$nodisplayline" ] || { echo "run $n without a display said:"; cat "$log"; return 1; }
  else
    (cd "$ORBIVANE_ASSETS" && ORBIVANE_STARTUP_TIMES=1 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null \
      exec "$ORBIVANE") >"$log" 2>&1 &
    pid=$!
    echo "$pid" >"$work/pid$n"
    # Start-up on a busy machine takes a while: the close is asked for once
    # the game shows its first frame, so its bound measures the ending alone.
    end=$((SECONDS + 60))
    win=""
    until [ -n "$win" ] && grep -q "orbivane-startup first frame" "$log"; do
      win=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Orbivane$' 2>/dev/null | head -n1)
      kill -0 "$pid" 2>/dev/null || { wait "$pid"; echo "run $n ended, status $?, before its first frame"; return 1; }
      [ $SECONDS -ge $end ] && { kill -9 "$pid"; echo "run $n: no window and first frame in 60 s"; return 1; }
      sleep 0.05
    done
    # The moment of the close request moves over the first second of the
    # game: at once, or with the tune and the menu under way.
    sleep "0.$(( (n * 37) % 10 ))"
    "$XPROBE" close "$win"
    end=$((SECONDS + 10))
    while kill -0 "$pid" 2>/dev/null; do
      if [ $SECONDS -ge $end ]; then
        echo "run $n did not end after the close request; where its threads stood:"
        gdb -p "$pid" -batch -ex 'thread apply all bt 6' 2>/dev/null | grep -E '^#|^Thread'
        kill -9 "$pid"
        return 1
      fi
      sleep 0.05
    done
    wait "$pid"
    status=$?
    [ "$status" -eq 0 ] || { echo "run $n: exit status $status"; return 1; }
  fi
  if grep -Eq "$sanitizerwords" "$log"; then
    echo "run $n: a sanitizer spoke:"
    cat "$log"
    return 1
  fi
  return 0
}

failed=0
n=1
while [ $n -le "$runs" ]; do
  batch=()
  for ((k = 0; k < together && n <= runs; k++, n++)); do
    onerun $n >"$work/why$n" &
    batch+=($!)
  done
  for job in "${batch[@]}"; do wait "$job" || failed=$((failed + 1)); done
done
if [ $failed -gt 0 ]; then
  cat "$work"/why* >&2
  fail "$failed of $runs runs did not end cleanly"
fi
echo "$runs starts and closes: every one ended with the right status and no sanitizer report"
