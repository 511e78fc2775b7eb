# The loss and win screens over the frozen game, and Enter or a click taking
# the player back to the menu with a fresh game. The test brings the game to
# its end at once by setting health or the tick count in the running program.
source "$E2ELIB"

# The status that tells ctest this test was skipped (its SKIP_RETURN_CODE).
skipped=77
skip() { echo "SKIP: $*"; exit $skipped; }

command -v gdb >/dev/null || fail "gdb is needed to bring the game to its end"
scope=$(cat /proc/sys/kernel/yama/ptrace_scope 2>/dev/null || echo "not set")
[ "$scope" = 3 ] && skip "no process may be debugged here (kernel.yama.ptrace_scope is 3)," \
  "so the game cannot be brought to its end from outside"

# word TYPE NAME [VALUE]: sets the game's global NAME, a TYPE, to VALUE when
# given, and leaves the value it then holds in WORD. The word is reached
# through its symbol's address, so the symbol table is enough and a release
# build without debug information serves as well (gdb reads none, even where
# there is some). A refused attach skips the test; any other failure of gdb
# fails it with gdb's own words.
WORD=""
word() {
  local type=$1 name=$2 out status
  local commands=()
  [ $# -ge 3 ] && commands+=(-ex "set var *($type*)&$name = $3")
  commands+=(-ex 'echo value=' -ex "output *($type*)&$name" -ex 'echo \n' -ex detach)
  out=$(timeout 60 gdb -nx -batch --readnever -p "$GAMEPID" "${commands[@]}" 2>&1)
  status=$?
  if grep -qE 'ptrace: Operation not permitted|Could not attach to process' <<<"$out"; then
    skip "gdb may not attach to the game here (ptrace refused; kernel.yama.ptrace_scope is $scope):" \
      "$(grep -m1 -E 'ptrace:|Could not attach' <<<"$out")"
  fi
  [ $status -eq 124 ] && fail "gdb did not finish within 60 s on $name; its output:"$'\n'"$out"
  WORD=$(sed -n 's/^value=\(-\{0,1\}[0-9][0-9]*\)$/\1/p' <<<"$out")
  if [ $status -ne 0 ] || [ -z "$WORD" ] || { [ $# -ge 3 ] && [ "$WORD" != "$3" ]; }; then
    local doing="read $name" hint=""
    [ $# -ge 3 ] && doing="set $name to $3"
    grep -q 'No symbol' <<<"$out" && hint=": the game has no symbol table (stripped?)"
    fail "gdb could not $doing in the game (gdb's status $status)$hint; what gdb said:"$'\n'"$(
      grep -vE '^\[(New LWP|New Thread|Thread debugging)' <<<"$out")"
  fi
}

start_game
win=$(wait_window Orbivane 30) || fail "no window"
wait_until 10 shows "$win" $TITLE $GREEN 2000 || fail "no menu"
# Reaching into the game first: a test that cannot will not drive it at all.
word int health
[ "$WORD" = 100 ] || fail "the game starts with health $WORD, not 100"
key "$win" Return
wait_until 5 shows "$win" $HEALTH 128 128 128 40 100 || fail "no game"

word int health 0
wait_until 5 shows "$win" $BIGTEXT $WHITE 3000 || fail "no Game over screen at health 0"
a=$(snapshot "$win"); sleep 0.3
[ "$a" = "$(snapshot "$win")" ] || fail "the game goes on under the loss screen"
key "$win" Return
wait_until 5 shows "$win" $TITLE $GREEN 2000 || fail "Enter did not leave the loss screen"
key "$win" Return
wait_until 5 shows "$win" $HEALTH 128 128 128 40 100 || fail "no fresh game after the loss"
lacks "$win" $BIGTEXT $WHITE || fail "the fresh game is still lost"

word long physicsactual 43251
wait_until 5 shows "$win" $BIGTEXT $WHITE 3000 || fail "no win screen after the last tick"
click "$win" 400 300
wait_until 5 shows "$win" $TITLE $GREEN 2000 || fail "a click did not leave the win screen"

key "$win" Return
wait_until 5 shows "$win" $HEALTH 128 128 128 40 100 || fail "no fresh game after the win"
word int health 0
wait_until 5 shows "$win" $BIGTEXT $WHITE 3000 || fail "no Game over screen"
click "$win" 700 50
wait_until 5 shows "$win" $TITLE $GREEN 2000 || fail "a click did not leave the loss screen"
echo "end screens: Game over and You win! answer Enter and clicks"
