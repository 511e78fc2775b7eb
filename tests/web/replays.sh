# One game on every platform: the committed whole game, in both formats,
# replayed headless by the WebAssembly build under node gives the Linux
# game's own line and status, every hash agreeing (status 0, and nothing on
# standard error); with one saucer 1 % larger the recording with hashes
# parts at the same span of ticks as in the Linux game (status 1), so the
# build's models and hashes are its own and checked, not a summary echoed.
#   replays.sh WHOLEGAME WHOLEGAME1
source "$(dirname "$0")/weblib.sh"
: "${ORBIVANE:?the Linux game}" "${ORBIVANE_ASSETS:?assets folder}"
node_game=$WEB_GAME/orbivane_node.js
[ -f "$node_game" ] || skip "no web build in $WEB_GAME (scripts/web.sh makes it)"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
other=$scratch/othermodels
mkdir "$other"
cp -r "$ORBIVANE_ASSETS"/. "$other"/
awk '$1 == "v" { printf "v %.9g %.9g %.9g\n", $2 * 1.01, $3 * 1.01, $4 * 1.01; next } { print }' \
  "$ORBIVANE_ASSETS/ufo.obj" >"$other/ufo.obj"

# run FOLDER COMMAND...: the replay in FOLDER, a hang ended after 60 s;
# STATUS, OUT and ERR set.
run() {
  local folder=$1
  shift
  (cd "$folder" && exec env -u DISPLAY timeout 60 "$@") >"$scratch/out" 2>"$scratch/err"
  STATUS=$?
  OUT=$(cat "$scratch/out")
  ERR=$(cat "$scratch/err")
}

# recording|folder|status both must end with
cases=(
  "$1|$ORBIVANE_ASSETS|0"
  "$2|$ORBIVANE_ASSETS|0"
  "$1|$other|1"
)
for c in "${cases[@]}"; do
  IFS='|' read -r recording folder want <<<"$c"
  what="$(basename "$recording") in $(basename "$folder")"
  run "$folder" "$ORBIVANE" --replay "$recording" --headless
  linux_status=$STATUS linux_out=$OUT
  [ "$linux_status" = "$want" ] || fail "$what: the Linux game ends with status $linux_status, not $want: '$linux_out'"
  run "$folder" node --no-experimental-fetch "$node_game" --replay "$recording" --headless
  [ "$STATUS" = "$want" ] || fail "$what: the web build ends with status $STATUS, not $want: '$OUT' / '$ERR'"
  [ "$OUT" = "$linux_out" ] || fail "$what: the web build says '$OUT', the Linux game '$linux_out'"
  if [ "$want" = 0 ] && [ -n "$ERR" ]; then fail "$what: the web build says on standard error: $ERR"; fi
  echo "$what: '$OUT', status $STATUS from both"
done
