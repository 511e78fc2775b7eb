# The loss and win screens over the frozen game, and Enter or a click taking
# the player back to the menu with a fresh game. The test brings the game to
# its end at once by setting health or the tick count in the running program.
source "$E2ELIB"
command -v gdb >/dev/null || fail "gdb is needed to bring the game to its end"

start_game
win=$(wait_window Orbivane 30) || fail "no window"
wait_until 10 shows "$win" $TITLE $GREEN 2000 || fail "no menu"
key "$win" Return
wait_until 5 shows "$win" $HEALTH 128 128 128 40 100 || fail "no game"

poke health 0
wait_until 5 shows "$win" $BIGTEXT $WHITE 3000 || fail "no Game over screen at health 0"
a=$(snapshot "$win"); sleep 0.3
[ "$a" = "$(snapshot "$win")" ] || fail "the game goes on under the loss screen"
key "$win" Return
wait_until 5 shows "$win" $TITLE $GREEN 2000 || fail "Enter did not leave the loss screen"
key "$win" Return
wait_until 5 shows "$win" $HEALTH 128 128 128 40 100 || fail "no fresh game after the loss"
lacks "$win" $BIGTEXT $WHITE || fail "the fresh game is still lost"

poke physicsactual 43251
wait_until 5 shows "$win" $BIGTEXT $WHITE 3000 || fail "no win screen after the last tick"
click "$win" 400 300
wait_until 5 shows "$win" $TITLE $GREEN 2000 || fail "a click did not leave the win screen"

key "$win" Return
wait_until 5 shows "$win" $HEALTH 128 128 128 40 100 || fail "no fresh game after the win"
poke health 0
wait_until 5 shows "$win" $BIGTEXT $WHITE 3000 || fail "no Game over screen"
click "$win" 700 50
wait_until 5 shows "$win" $TITLE $GREEN 2000 || fail "a click did not leave the loss screen"
echo "end screens: Game over and You win! answer Enter and clicks"
