# Every screen check the end-to-end tests read the game by tells its screen
# from every other: the real game is brought once to each screen (the menu
# with its cursor beside each entry, the instructions, the game, paused, lost
# and won), one screenshot is taken of each, and every check is run against
# every screenshot, expecting true on its own screen alone. The end screens
# are reached by setting health or the tick count in the running game.
source "$E2ELIB"

shots=$(mktemp -d)
trap 'stop_game; rm -rf "$shots"' EXIT

# take NAME CHECK...: waits until the window passes the check, then keeps
# its picture as the screenshot NAME.
names=()
take() {
  local name=$1; shift
  wait_until 5 "$@" "$win" || fail "the game did not reach the $name screen ($* stays false)"
  screenshot "$win" "$shots/$name.ppm" || fail "no screenshot of the $name screen"
  names+=("$name")
}
cursorat() { cursoronly "$2" "$1"; }

start_game
win=$(wait_window Orbivane 30) || fail "no window"
# The font and the sky are built after the window shows, before the first frame.
wait_until 30 ismenu "$win" || fail "no menu"
take menu0 cursorat 0
key "$win" Down
take menu1 cursorat 1
key "$win" Down
take menu2 cursorat 2
key "$win" Up Return
take instructions isinstructions
key "$win" Return
wait_until 5 ismenu "$win" || fail "Enter did not leave the instructions"
key "$win" Up Return
take game isgame
key "$win" p
take paused ispaused
key "$win" p
wait_until 5 isgame "$win" || fail "P did not resume the game"
word int health 0
take lost islost
key "$win" Return
wait_until 5 ismenu "$win" || fail "Enter did not leave the loss screen"
key "$win" Return
wait_until 5 isgame "$win" || fail "no fresh game after the loss"
word long physicsactual 43251
take won iswon

# The counts behind the checks: each sign's pixels on each screen against the
# count from which it stands.
printf '%-11s %9s' sign threshold
for n in "${names[@]}"; do printf ' %12s' "$n"; done
echo
for s in "${SIGNS[@]}"; do
  read -r sname _ <<<"$s"
  printf '%-11s %9s' "$sname" "$(signthreshold "$sname")"
  for n in "${names[@]}"; do printf ' %12s' "$(signcount "$shots/$n.ppm" "$sname")"; done
  echo
done
echo

# The check by screen table: each check is true on the screens named after
# it and false on all others.
checks=(
  "ismenu menu0 menu1 menu2"
  "isinstructions instructions"
  "isgame game"
  "ispaused paused"
  "islost lost"
  "iswon won"
  "cursorat:0 menu0"
  "cursorat:1 menu1"
  "cursorat:2 menu2"
)
wrong=()
printf '%-15s' check
for n in "${names[@]}"; do printf ' %12s' "$n"; done
echo
for c in "${checks[@]}"; do
  read -ra f <<<"$c"
  check=${f[0]%%:*} arg=""
  [ "$check" != "${f[0]}" ] && arg=${f[0]#*:}
  printf '%-15s' "${f[0]}"
  for n in "${names[@]}"; do
    want=no
    for own in "${f[@]:1}"; do [ "$own" = "$n" ] && want=yes; done
    if [ -n "$arg" ]; then "$check" "$arg" "$shots/$n.ppm" && got=yes || got=no
    else "$check" "$shots/$n.ppm" && got=yes || got=no; fi
    mark=$got
    [ "$got" = "$want" ] || { mark="$got(!)"; wrong+=("${f[0]} on $n is $got"); }
    printf ' %12s' "$mark"
  done
  echo
done
[ ${#wrong[@]} -eq 0 ] || fail "checks that do not tell their screen: $(IFS=';'; echo "${wrong[*]}")"
echo "screen checks: each is true on its own screen alone"
