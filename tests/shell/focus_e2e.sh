# The keyboard's focus taken from the game by another X client's window, as
# a player switching to another program does (no window manager: the other
# client, xev, is given the focus as a window manager would give it, and
# the game's window gets a real FocusOut). In play the game pauses as P
# pauses it: the paused screen, the picture standing still; the focus given
# back, it stays paused until P. On the menu, the instructions and the loss
# screen the focus loss changes nothing.
#
# The game takes its X events in the order they come, the focus loss before
# a key sent to its window after it. So a key sent to the game's window
# while it lacks the focus (xdotool sends it to the window itself) shows,
# by its effect, that the focus loss has been handled by then, and what the
# screen was when it came.
source "$E2ELIB"

xevlog=$(mktemp)
trap 'stop_game; [ -n "${thiefpid:-}" ] && kill "$thiefpid" 2>/dev/null; rm -f "$xevlog"' EXIT

onmenu() { ismenu "$win"; }
ingame() { isgame "$win"; }
inpause() { ispaused "$win"; }
ininstructions() { isinstructions "$win"; }
inloss() { islost "$win"; }

start_game
win=$(wait_window Orbivane 30) || fail "no window"
wait_until 30 onmenu || fail "no menu"

# The other client's window, clear of the game's 792 by 571 at the top left.
xev -name orbivane-other-window -geometry 120x80+880+660 >"$xevlog" 2>&1 &
thiefpid=$!
wait_until 10 eval 'other=$(xdotool search --onlyvisible --name "^orbivane-other-window\$" 2>/dev/null | head -n1); [ -n "$other" ]' ||
  fail "the other client's window did not appear"

# away: the focus goes to the other window; back: to the game's again.
away() { timeout 10 xdotool windowfocus --sync "$other" || fail "the other window did not take the focus"; }
back() { timeout 10 xdotool windowfocus --sync "$win" || fail "the game's window did not take the focus back"; }
# tell KEY: the key sent to the game's window, wherever the focus is.
tell() { xdotool key --window "$win" "$1"; }

# The menu: the focus lost, Down still moves the cursor; the focus back,
# Down moves it again. The menu stands throughout, and no game starts.
wait_until 5 cursoronly "$win" 0 || fail "the cursor is not beside Play at start"
away
tell Down
wait_until 5 cursoronly "$win" 1 || fail "on the menu without the focus, Down did not move the cursor to Instructions"
back
key "$win" Down
wait_until 5 cursoronly "$win" 2 || fail "on the menu with the focus back, Down did not move the cursor to Exit"
echo "menu: the focus lost and given back, the menu stands and its cursor moves"

# The instructions: the focus lost, Enter still leaves them for the menu.
key "$win" Up
wait_until 5 cursoronly "$win" 1 || fail "Up did not move the cursor to Instructions"
key "$win" Return
wait_until 5 ininstructions || fail "Enter did not open the instructions"
away
tell Return
wait_until 5 onmenu || fail "on the instructions without the focus, Enter did not return to the menu"
back
echo "instructions: the focus lost, they stand and Enter leaves them"

# Play: the picture moves while the game runs, and the focus lost pauses it.
key "$win" Up
wait_until 5 cursoronly "$win" 0 || fail "Up did not move the cursor to Play"
key "$win" Return
wait_until 5 ingame || fail "Enter did not start the game"
first=$(snapshot "$win")
wait_until 5 eval '[ "$(snapshot "$win")" != "$first" ]' || fail "the picture stands still while the game runs"
away
wait_until 5 inpause || fail "the focus lost, the game did not pause"
# The paused picture stands while the focus is away and after it is back:
# the game's clock has stopped (the sky turns with every tick).
stopped=$(snapshot "$win")
sleep 0.3
[ "$(snapshot "$win")" = "$stopped" ] || fail "the picture moves while the game is paused without the focus"
back
inpause || fail "the focus back, the paused screen has gone"
[ "$(snapshot "$win")" = "$stopped" ] || fail "the picture moves after the focus came back"
# P resumes: it would pause again had the focus coming back resumed the game.
key "$win" p
wait_until 5 ingame || fail "P after the focus came back did not resume the game"
wait_until 5 eval '[ "$(snapshot "$win")" != "$stopped" ]' || fail "the picture stands still after P resumed the game"
echo "play: the focus lost pauses the game, its picture stands still; the focus back, it stays paused until P resumes it"

# The loss screen: the focus lost, Enter still leaves it for the menu.
word int health 0
wait_until 5 inloss || fail "no loss screen at health 0"
away
tell Return
wait_until 5 onmenu || fail "on the loss screen without the focus, Enter did not return to the menu"
back
echo "loss screen: the focus lost, it stands and Enter leaves it"
grep -q '^FocusIn' "$xevlog" || fail "the other window never noted the focus coming to it"
echo "focus: only play pauses when the focus is lost, and only P resumes it"
