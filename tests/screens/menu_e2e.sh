# The menu as a player sees it: green title, white entries, the saucer cursor
# moving with Up and Down and wrapping; Enter and clicks open the screens.
source "$E2ELIB"

start_game
win=$(wait_window Orbivane 30) || fail "no window"
# The font and the sky are built after the window shows, before the first frame.
wait_until 30 ismenu "$win" || fail "no menu with its green title"
for entry in "$PLAYTEXT" "$INSTRTEXT" "$EXITTEXT"; do
  shows "$win" $entry $WHITE 300 || fail "menu entry at $entry is not white"
done

wait_until 5 cursoronly "$win" 0 || fail "cursor is not beside Play at start"
key "$win" Down
wait_until 5 cursoronly "$win" 1 || fail "Down did not move the cursor to Instructions"
key "$win" Down
wait_until 5 cursoronly "$win" 2 || fail "Down did not move the cursor to Exit"
key "$win" Down
wait_until 5 cursoronly "$win" 0 || fail "Down on Exit did not wrap to Play"
key "$win" Up
wait_until 5 cursoronly "$win" 2 || fail "Up on Play did not wrap to Exit"
shows "$win" $PLAYTEXT $WHITE 300 || fail "entries change colour with the highlight"

# Enter on Instructions opens them; Enter returns.
key "$win" Up
wait_until 5 cursoronly "$win" 1 || fail "Up did not move the cursor to Instructions"
key "$win" Return
wait_until 5 isinstructions "$win" || fail "Enter did not open the instructions"
key "$win" Return
wait_until 5 ismenu "$win" || fail "Enter did not return from the instructions"

# Clicks act on their place, whatever is highlighted.
click "$win" 400 335
wait_until 5 isinstructions "$win" || fail "a click on Instructions did not open them"
click "$win" 10 10
wait_until 5 ismenu "$win" || fail "a click on the instructions did not return"
click "$win" 400 265
wait_until 5 isgame "$win" || fail "a click on Play did not start the game"
key "$win" Escape
wait_until 5 ismenu "$win" || fail "Escape did not show the menu"
# A key after the click in the gap is handled after it: once the cursor has
# moved, the click has been taken and has left the menu as it was.
click "$win" 400 300
key "$win" Down
wait_until 5 cursoronly "$win" 2 || fail "a click in the gap between the entries did something"
click "$win" 400 400
wait_until 10 game_exited || fail "a click on Exit did not end the game"
[ "$GAMESTATUS" -eq 0 ] || fail "Exit ended with status $GAMESTATUS"
echo "menu: title, entries, cursor, Enter and clicks all answer"
