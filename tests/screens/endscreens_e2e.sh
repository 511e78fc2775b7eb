# The loss and win screens over the frozen game, and Enter or a click taking
# the player back to the menu with a fresh game. The test brings the game to
# its end at once by setting health or the tick count in the running program.
source "$E2ELIB"

command -v gdb >/dev/null || fail "gdb is needed to bring the game to its end"
if [ "$(cat /proc/sys/kernel/yama/ptrace_scope 2>/dev/null)" = 3 ]; then
  # The status that tells ctest this test was skipped (its SKIP_RETURN_CODE).
  echo "SKIP: no process may be debugged here (kernel.yama.ptrace_scope is 3)," \
    "so the game cannot be brought to its end from outside"
  exit 77
fi

start_game
win=$(wait_window Orbivane 30) || fail "no window"
wait_until 10 ismenu "$win" || fail "no menu"
# Reaching into the game first: a test that cannot will not drive it at all.
word int health
[ "$WORD" = 100 ] || fail "the game starts with health $WORD, not 100"
key "$win" Return
wait_until 5 isgame "$win" || fail "no game"

word int health 0
wait_until 5 islost "$win" || fail "no Game over screen at health 0"
a=$(snapshot "$win"); sleep 0.3
[ "$a" = "$(snapshot "$win")" ] || fail "the game goes on under the loss screen"
key "$win" Return
wait_until 5 ismenu "$win" || fail "Enter did not leave the loss screen"
key "$win" Return
wait_until 5 isgame "$win" || fail "no fresh game after the loss"

word long physicsactual 43251
wait_until 5 iswon "$win" || fail "no win screen after the last tick"
click "$win" 400 300
wait_until 5 ismenu "$win" || fail "a click did not leave the win screen"

key "$win" Return
wait_until 5 isgame "$win" || fail "no fresh game after the win"
word int health 0
wait_until 5 islost "$win" || fail "no Game over screen"
click "$win" 700 50
wait_until 5 ismenu "$win" || fail "a click did not leave the loss screen"
echo "end screens: Game over and You win! answer Enter and clicks"
