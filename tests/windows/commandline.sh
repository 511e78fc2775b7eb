# orbivane.exe's command line under wine, read through pipes as a Windows
# console program's would be: --version and --help on standard output with
# status 0, the help the same as the Linux game's; an unknown option refused
# in one line on standard error, nothing on standard output, status 2.
# Windows' C runtime ends each line with CR LF: the lines are compared
# without the CR.
source "$(dirname "$0")/winelib.sh"
begin_wine_test
# No display: none of these opens a window, and one that did by mistake
# shows nowhere.
unset DISPLAY

# run ARG...: the exe's standard output in OUT, its own lines on standard
# error in ERR (wine's left out), its status in STATUS.
run() {
  start_game "$WINDOWS_STAGE" "$@"
  wait_until 30 game_exited || fail "orbivane.exe $* did not end within 30 s"
  STATUS=$GAMESTATUS
  GAMEPID=""
  OUT=$(tr -d '\r' <"$GAMEOUT")
  ERR=$(own_lines)
}

# Each case: the arguments, the status, standard output (a pattern over the
# whole of it) and the game's own lines on standard error (the same).
linux_help=$("$ORBIVANE" --help) || fail "the Linux game's --help failed"
cases=(
  "--version|0|orbivane ${WINDOWS_VERSION//./\\.}|"
  "--help|0|Usage: orbivane .*--replay FILE.*|"
  "--bogus|2||orbivane: unknown option \"--bogus\"; see orbivane --help"
  "--scale|2||orbivane: --scale needs a whole number from 1 to 8; see orbivane --help"
)
for c in "${cases[@]}"; do
  IFS='|' read -r args status out err <<<"$c"
  # shellcheck disable=SC2086
  run $args
  [ "$STATUS" -eq "$status" ] || fail "$args: status $STATUS, not $status"
  [[ ${OUT//$'\n'/ } =~ ^$out$ ]] || fail "$args: standard output is '$OUT', not /$out/"
  [[ ${ERR//$'\n'/ } =~ ^$err$ ]] || fail "$args: the game's lines on standard error are '$ERR', not /$err/"
  [ "$(grep -c . <<<"$ERR")" -le 1 ] || fail "$args: more than one line of its own on standard error: '$ERR'"
  echo "$args: status $STATUS, ${OUT:+"'$(head -n1 <<<"$OUT")'"}${ERR:+"'$ERR'"}"
done
run --help
[ "$OUT" = "$linux_help" ] || fail "--help differs from the Linux game's:"$'\n'"$(diff <(echo "$linux_help") <(echo "$OUT"))"
echo "--help: the Linux game's text, line for line ($(grep -c . <<<"$OUT") lines)"
