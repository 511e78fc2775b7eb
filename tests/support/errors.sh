# Helpers for end-to-end tests that meet the game's "error" message boxes,
# sourced after e2e.sh: finding the box that is shown and answering it with
# Return, robust against a box still setting itself up.

# box_window: the id of a shown message box, if there is one.
box_window() {
  local id
  for id in $(xwininfo -root -children 2>/dev/null | awk '/"error"/ {print $1}'); do
    xwininfo -id "$id" 2>/dev/null | grep -q IsViewable && { echo "$id"; return 0; }
  done
  return 1
}
box_gone() { ! xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }
box_shown() { box_window >/dev/null; }

# answer_boxes COUNT: presses Return on each of COUNT boxes as it shows.
answer_boxes() {
  local i box tries
  for ((i = 1; i <= $1; i++)); do
    wait_until 30 box_shown || fail "box $i of $1 did not appear"
    box=$(box_window)
    # A key sent while the box is still setting itself up can go unseen, so
    # Return is pressed again until the box closes.
    tries=0
    until box_gone "$box"; do
      [ $tries -ge 5 ] && fail "the message box $box did not close on Return"
      xdotool windowfocus --sync "$box" 2>/dev/null
      xdotool key --window "$box" Return
      wait_until 2 box_gone "$box" && break
      tries=$((tries + 1))
    done
  done
}
