# Helpers for end-to-end tests that meet the game's "error" message boxes,
# sourced after e2e.sh. The game runs with boxlog preloaded, which records
# each box in boxes.log as it is asked for and in boxes.log.answered once it
# is answered and gone. Boxes are counted by those records alone: X hands a
# closed box's window id to the next box, so an id says nothing about which
# box is showing or whether the last one has gone.

# box_window: the id of a shown message box, if there is one.
box_window() {
  local id
  for id in $(xwininfo -root -children 2>/dev/null | awk '/"error"/ {print $1}'); do
    xwininfo -id "$id" 2>/dev/null | grep -q IsViewable && { echo "$id"; return 0; }
  done
  return 1
}

# records FILE: how many boxes FILE records (0 while it does not exist).
records() { if [ -f "$1" ]; then grep -c . "$1"; else echo 0; fi; }
recorded() { [ "$(records "$1")" -ge "$2" ]; }

# answer_boxes COUNT [LOG]: answers COUNT boxes with Return, one at a time,
# LOG being the game's boxes.log (in the game's folder by default). Box i is
# answered when the game has asked for it and until the game records it
# answered; a Return sent before the box is ready goes unseen and is sent
# again. The game shows its boxes one after another, so the box on the
# screen between those two records is box i, whatever its id.
answer_boxes() {
  local count=$1 log=${2:-$GAMEDIR/boxes.log} i box end
  for ((i = 1; i <= count; i++)); do
    wait_until 30 recorded "$log" "$i" || fail "box $i of $count did not appear (boxes asked for: $(records "$log"))"
    end=$((SECONDS + 30))
    until recorded "$log.answered" "$i"; do
      [ $SECONDS -ge $end ] && fail "box $i of $count was not answered by Return"
      kill -0 "$GAMEPID" 2>/dev/null || fail "the game died while box $i of $count was up"
      if box=$(box_window); then
        timeout 2 xdotool windowfocus --sync "$box" 2>/dev/null
        xdotool key --window "$box" Return 2>/dev/null
        wait_until 2 recorded "$log.answered" "$i" && break
      else
        sleep 0.05
      fi
    done
  done
}
