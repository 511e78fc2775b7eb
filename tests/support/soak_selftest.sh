#!/usr/bin/env bash
# The soak's own test of its early ends, with stand-ins for the game: one
# that never shows a window and ignores TERM, one that ends at once, and a
# soak stopped by TERM while it waits for the window. Each time the soak
# fails with its reason, and leaves no game and no log behind.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
mkdir "$work/tmp"
games=()
trap 'for p in "${games[@]}"; do kill -KILL "$p" 2>/dev/null; done; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The stand-in notes its pid and then, as FAKEGAME_MODE says, waits for ever
# ignoring TERM ("stubborn"), waits for ever ("sleeps"), or ends with status
# 1 ("ends").
cat >"$work/game" <<'EOF'
#!/usr/bin/env bash
echo $$ >"$FAKEGAME_NOTES"
case $FAKEGAME_MODE in
  stubborn) trap '' TERM INT HUP; exec sleep 1003 ;;
  sleeps) exec sleep 1004 ;;
  ends) echo "stand-in: no game here" >&2; exit 1 ;;
esac
EOF
chmod +x "$work/game"

running() { [ -r "/proc/$1/stat" ] && [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" != Z ]; }

# check NAME MODE SIGNAL EXPECTED: runs the soak with the stand-in, sends it
# SIGNAL once the stand-in runs (none: sends nothing), and checks that the
# soak fails saying EXPECTED and that the stand-in and the log are gone.
check() {
  local name=$1 mode=$2 signal=$3 expected=$4 notes=$work/notes.$2 soak end status game before=$failures
  set -m
  FAKEGAME_NOTES=$notes FAKEGAME_MODE=$mode TMPDIR=$work/tmp \
    bash "$root/scripts/soak.sh" "$work/game" 90 >"$work/out.$mode" 2>&1 &
  soak=$!
  set +m
  end=$((SECONDS + 60))
  until [ -s "$notes" ] || [ $SECONDS -ge $end ]; do sleep 0.05; done
  game=$(cat "$notes" 2>/dev/null)
  [ -n "$game" ] || { fail "$name: the stand-in did not start"; kill -KILL "$soak"; return; }
  games+=("$game")
  [ "$signal" = none ] || kill -s "$signal" "$soak"
  end=$((SECONDS + 60))
  while running "$soak" && [ $SECONDS -lt $end ]; do sleep 0.05; done
  running "$soak" && { fail "$name: the soak still runs after 60 s"; kill -KILL "$soak"; return; }
  { wait "$soak"; } 2>/dev/null
  status=$?
  [ $status -ne 0 ] || fail "$name: the soak passed"
  [ "$signal" = none ] && ! grep -q "$expected" "$work/out.$mode" &&
    fail "$name: the soak did not say \"$expected\"; it said: $(cat "$work/out.$mode")"
  end=$((SECONDS + 5))
  while running "$game" && [ $SECONDS -lt $end ]; do sleep 0.05; done
  running "$game" && fail "$name: the stand-in game $game still runs"
  [ -z "$(ls -A "$work/tmp")" ] || fail "$name: left in the temporary folder: $(ls -A "$work/tmp")"
  [ $failures -eq $before ] && echo "$name: status $status, no game and no log left"
}

check "a game that never shows its window and ignores TERM" stubborn none "no window in 20 s"
check "a game that ends before its window" ends none "the game ended before its window showed"
check "the soak stopped by TERM" sleeps TERM ""

[ $failures -eq 0 ] || { echo "$failures checks failed"; exit 1; }
echo "the soak's early ends left nothing behind"
