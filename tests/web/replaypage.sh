# The page's replays in headless Chromium (replaypage.js), each recording's
# line held to the Linux game's own headless line for the same file:
#   replaypage.sh NPMFOLDER address|button|drop FILE...  each recording watched
#                                    in the page to its end, handed over by
#                                    ?replay=, the file button or a drop
#   replaypage.sh NPMFOLDER parted FILE  FILE with Right turned over in one run of
#                                    ticks past tick 5000, its checksum made good:
#                                    dropped, it parts where the Linux game says
#   replaypage.sh NPMFOLDER saved     a game played by keys, left, saved by the
#                                    page's button, played on, left and saved
#                                    again: both replay on Linux, status 0
#   replaypage.sh NPMFOLDER damaged FILE  files that are no recording (one cut
#                                    from FILE, one with a byte changed, the page
#                                    itself, empty, too large): the game's own
#                                    message, and play goes on
#   replaypage.sh NPMFOLDER options   ?mute, ?scale=N, values refused, a ?replay= that fails
source "$(dirname "$0")/weblib.sh"
: "${ORBIVANE:?the Linux game}" "${ORBIVANE_ASSETS:?assets folder}"
npmfolder=${1:?where the npm packages of the tests are}
what=${2:?which test}
shift 2
pageready "$npmfolder"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cases=$scratch/cases
: >"$cases"

# linux_replay FILE: the Linux game's headless replay of FILE, from its
# assets; LINE (standard output and error), STATUS.
linux_replay() {
  LINE=$(cd "$ORBIVANE_ASSETS" && env -u DISPLAY timeout 60 "$ORBIVANE" --replay "$1" --headless 2>&1)
  STATUS=$?
}

case $what in
  address | button | drop)
    for file in "$@"; do
      linux_replay "$file"
      [ $STATUS -eq 0 ] || fail "the Linux game replays $file with status $STATUS: $LINE"
      printf '%s\t%s\tagreed\n' "$file" "$LINE" >>"$cases"
    done
    ;;
  parted)
    file="$scratch/parted.replay"
    python3 - "${1:?a recording to change}" "$file" <<'PY' || fail "could not turn a tick over in $1"
import sys, zlib
data = bytearray(open(sys.argv[1], 'rb').read())
at = len(b'orbivane-replay 2\n')
at += 1 + data[at] + 4 + 4 + 1
while data[at] & 0x80: at += 1
at += 1 + 8 + 1
tick = 0
while data[at] != 0xFF:
    if data[at] == 0xFE:
        at += 9
        continue
    count = (data[at] >> 5) + 1
    size = 1
    if count == 8:
        shift, count = 0, 0
        while True:
            b = data[at + size]
            count |= (b & 0x7F) << shift
            shift += 7
            size += 1
            if not b & 0x80: break
        count += 8
    if tick >= 5000:
        data[at] ^= 1  # Right held, or not
        break
    tick += count
    at += size
data[-4:] = zlib.crc32(bytes(data[:-4])).to_bytes(4, 'little')
open(sys.argv[2], 'wb').write(data)
PY
    linux_replay "$file"
    [ $STATUS -eq 1 ] || fail "the Linux game replays the changed recording with status $STATUS, not 1: $LINE"
    printf '%s\t%s\tparted\n' "$file" "$LINE" >>"$cases"
    what=drop
    ;;
  damaged)
    source=${1:?a recording to damage}
    head -c 40 "$source" >"$scratch/cut short.replay"
    cp "$source" "$scratch/one byte changed.replay"
    printf '\x55' | dd of="$scratch/one byte changed.replay" bs=1 seek=5000 conv=notrunc status=none
    cp "$WEB_DIST/index.html" "$scratch/index.html"
    : >"$scratch/empty.replay"
    # Larger than any recording: one the game looks at and turns away, and
    # one the page turns away in the game's words without reading it.
    head -c 2228481 /dev/zero >"$scratch/too large.replay"
    head -c $((16 * 1024 * 1024 + 1)) /dev/zero >"$scratch/huge.replay"
    # Dropped and picked in turn: the large ones are picked, by their path.
    for file in "$scratch/cut short.replay" "$scratch/one byte changed.replay" "$scratch/index.html" \
      "$scratch/too large.replay" "$scratch/empty.replay" "$scratch/huge.replay"; do
      # The Linux game's own words for it, with the name as the player gave it.
      linux_replay "$file"
      [ $STATUS -eq 2 ] || fail "the Linux game replays $file with status $STATUS, not 2: $LINE"
      prefix="orbivane: cannot replay $file: "
      [ "${LINE#"$prefix"}" != "$LINE" ] || fail "the Linux game refuses $file with '$LINE'"
      printf '%s\tcannot replay %s: %s\trefused\n' "$file" "$(basename "$file")" "${LINE#"$prefix"}" >>"$cases"
    done
    ;;
  saved | options) ;;
  *) fail "no test named $what" ;;
esac

timeout 280 \
  node "$(dirname "$0")/replaypage.js" "$WEB_DIST" "$what" "$cases" "$scratch/downloads" || exit 1

if [ "$what" = saved ]; then
  # Both saves of the one game replay on Linux with every hash agreeing, as
  # a game left; the second, played on after the first, runs longer.
  ticks=()
  for n in 1 2; do
    file=$(compgen -G "$scratch/downloads/$n/*.replay" | head -n 1)
    [ -n "$file" ] || fail "no saved replay in downloads/$n"
    linux_replay "$file"
    [ $STATUS -eq 0 ] || fail "the Linux game replays the page's save $n with status $STATUS: $LINE"
    [[ $LINE =~ ^([1-9][0-9]*)\ ticks,\ health\ [0-9]+%,\ left$ ]] ||
      fail "the Linux game replays the page's save $n as '$LINE', not a game left"
    ticks+=("${BASH_REMATCH[1]}")
    echo "the page's save $n, $(basename "$file"), replayed on Linux: '$LINE', status 0"
  done
  [ "${ticks[1]}" -gt "${ticks[0]}" ] ||
    fail "the game played on after its first save holds ${ticks[1]} ticks, not more than the first's ${ticks[0]}"
fi
