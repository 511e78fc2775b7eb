# The real program checking recordings headless, with no display at all:
# the committed whole game, in both formats, gives its stored summary,
# status 0; cut short, it plays what it holds, status 0; with other models
# it says so, status 1 when the game parts, 0 when every hash agrees; a file
# the player may not read is refused with the system's reason; every
# hostile file is refused in one line on stderr
# with status 2, nothing on stdout, under 200 MB; a line that cannot be
# written is status 2. Each run's status, time and peak memory are printed
# as a table.
set -u
: "${ORBIVANE:?path of the game}" "${ORBIVANE_ASSETS:?assets folder}" "${WHOLEGAME:?the committed whole game}"
: "${WHOLEGAME1:?the committed whole game in format 1}"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# replay FILE [FOLDER]: the game checks FILE headless in FOLDER (its assets
# folder if none), without DISPLAY; a hang is ended after 10 s. STATUS, OUT,
# ERR, SECONDS_TAKEN and PEAKMB are set.
replay() {
  (cd "${2:-$ORBIVANE_ASSETS}" && exec env -u DISPLAY timeout 10 /usr/bin/time -f '%e %M' -o "$scratch/time" \
    "$ORBIVANE" --replay "$1" --headless) >"$scratch/out" 2>"$scratch/err"
  STATUS=$?
  OUT=$(cat "$scratch/out")
  ERR=$(cat "$scratch/err")
  read -r SECONDS_TAKEN kb < <(tail -n 1 "$scratch/time")
  PEAKMB=$(((kb + 1023) / 1024))
}

row() { printf '%-44s %6s %7s %8s   %s\n' "$@"; }
row "file" status seconds "peak MB" "what the game said"

# The committed whole game, twice: the same line each time, its own summary.
replay "$WHOLEGAME"
first=$OUT
[ $STATUS -eq 0 ] || fail "the committed whole game ended with status $STATUS: $OUT $ERR"
[[ $OUT =~ ^([0-9]+)\ ticks,\ health\ ([0-9]+)%,\ won$ ]] || fail "the whole game printed '$OUT', not a won game's line"
[ "${BASH_REMATCH[1]}" -ge 43251 ] || fail "the whole game won after ${BASH_REMATCH[1]} ticks, fewer than a whole game"
[ -z "$ERR" ] || fail "the whole game wrote to stderr: $ERR"
row "the committed whole game" $STATUS "$SECONDS_TAKEN" "$PEAKMB" "$OUT"
replay "$WHOLEGAME"
[ $STATUS -eq 0 ] && [ "$OUT" = "$first" ] || fail "the second replay said '$OUT' (status $STATUS), the first '$first'"
replay "$WHOLEGAME1"
[ $STATUS -eq 0 ] && [ "$OUT" = "$first" ] && [ -z "$ERR" ] ||
  fail "the format-1 whole game said '$OUT' (status $STATUS), not '$first': $ERR"
row "the whole game in format 1" $STATUS "$SECONDS_TAKEN" "$PEAKMB" "$OUT"

# Cut short anywhere after its header, the whole game plays what it holds,
# every hash in it agreeing: status 0, one line ending in "cut short".
for size in 100 5000 20000 $(($(stat -c %s "$WHOLEGAME") - 1)); do
  head -c $size "$WHOLEGAME" >"$scratch/cut"
  replay "$scratch/cut"
  [ $STATUS -eq 0 ] && [[ $OUT =~ ^[0-9]+\ ticks,\ health\ [0-9]+%\;\ the\ recording\ is\ cut\ short$ ]] ||
    fail "the whole game cut to $size bytes: status $STATUS, '$OUT' $ERR"
  row "the whole game cut to $size bytes" $STATUS "$SECONDS_TAKEN" "$PEAKMB" "$OUT"
done

# With the models of another game (one saucer 1 % larger) or with models
# missing, the replay parts from its recording and the line says the models
# differ: status 1.
other=$scratch/othermodels
mkdir "$other"
cp -r "$ORBIVANE_ASSETS"/. "$other"/
awk '$1 == "v" { printf "v %.9g %.9g %.9g\n", $2 * 1.01, $3 * 1.01, $4 * 1.01; next } { print }' \
  "$ORBIVANE_ASSETS/ufo.obj" >"$other/ufo.obj"
missing=$scratch/missingmodels
mkdir "$missing"
cp "$ORBIVANE_ASSETS"/plane.* "$missing"/
for c in "one saucer 1 % larger|$other" "all models but the plane's missing|$missing"; do
  IFS='|' read -r name folder <<<"$c"
  replay "$WHOLEGAME" "$folder"
  [ $STATUS -eq 1 ] && [[ $OUT == *"; the replay parts from the recording between ticks "*": the game's models differ from those it was recorded with"* ]] ||
    fail "$name: status $STATUS, '$OUT'"
  row "the whole game, $name" $STATUS "$SECONDS_TAKEN" "$PEAKMB" "${OUT#*; }"
done

# With models that differ only where no hit is decided (the explosion twice
# as large), every hash agrees: the replay is the game recorded, status 0,
# its own line, and standard error says the models differ.
explosion=$scratch/otherexplosion
mkdir "$explosion"
cp -r "$ORBIVANE_ASSETS"/. "$explosion"/
awk '$1 == "v" { printf "v %.9g %.9g %.9g\n", $2 * 2, $3 * 2, $4 * 2; next } { print }' \
  "$ORBIVANE_ASSETS/explosion.obj" >"$explosion/explosion.obj"
replay "$WHOLEGAME" "$explosion"
[ $STATUS -eq 0 ] && [ "$OUT" = "$first" ] &&
  [ "$ERR" = "orbivane: the game's models differ from those it was recorded with, but the replay agrees with the recording at every hash" ] ||
  fail "the explosion twice as large: status $STATUS, '$OUT', '$ERR'"
row "the whole game, the explosion twice as large" $STATUS "$SECONDS_TAKEN" "$PEAKMB" "$ERR"

# A recording the player may not read: refused with the system's reason.
# Root reads it anyway, so the game then runs as "nobody", from a copy in a
# folder everyone may enter.
chmod 755 "$scratch"
cp "$WHOLEGAME" "$scratch/denied"
chmod 000 "$scratch/denied"
cp "$ORBIVANE" "$scratch/game"
runas=()
[ "$(id -u)" -eq 0 ] && runas=(setpriv --reuid=65534 --regid=65534 --clear-groups)
if [ ${#runas[@]} -eq 0 ] && [ -r "$scratch/denied" ]; then
  echo "SKIP a recording the player may not read: this user reads files without permission"
else
  ERR=$(cd "$ORBIVANE_ASSETS" && env -u DISPLAY timeout 10 "${runas[@]}" "$scratch/game" --replay "$scratch/denied" \
    --headless 2>&1 >/dev/null)
  STATUS=$?
  [ $STATUS -eq 2 ] && [ "$ERR" = "orbivane: cannot replay $scratch/denied: it cannot be read: Permission denied" ] ||
    fail "a recording the player may not read: status $STATUS, '$ERR'"
  row "a recording the player may not read" $STATUS - - "${ERR#orbivane: cannot replay $scratch/denied: }"
fi

# A line that cannot be written is a failure, never a silent agreement:
# to a full disk, and to a pipe whose reader has gone (made so before the
# game starts: a FIFO's one reader closed while a writer holds it), where
# SIGPIPE would end the game without a word.
mkfifo "$scratch/gone"
exec {reader}<>"$scratch/gone" {writer}>"$scratch/gone"
exec {reader}<&-
for to in full pipe; do
  for args in "--replay $WHOLEGAME --headless" --help --version; do
    # shellcheck disable=SC2086 # the words of args are the arguments
    if [ $to = full ]; then
      (cd "$ORBIVANE_ASSETS" && exec env -u DISPLAY timeout 10 "$ORBIVANE" $args) >/dev/full 2>"$scratch/err"
    else
      (cd "$ORBIVANE_ASSETS" && exec env -u DISPLAY timeout 10 "$ORBIVANE" $args) >&"$writer" 2>"$scratch/err"
    fi
    STATUS=$?
    ERR=$(cat "$scratch/err")
    [ $STATUS -eq 2 ] && [ "$(wc -l <"$scratch/err")" -eq 1 ] && [[ $ERR == *"standard output"* ]] ||
      fail "orbivane $args into a $to output: status $STATUS, stderr '$ERR'"
    row "${args/$WHOLEGAME/WHOLEGAME} >$([ $to = full ] && echo /dev/full || echo 'a closed pipe')" $STATUS - - "$ERR"
  done
done
exec {writer}>&-

# A file another copy of the game records to is refused at start: flock
# holds its lock as a recording game would.
: >"$scratch/locked.replay"
flock "$scratch/locked.replay" env -u DISPLAY timeout 10 "$ORBIVANE" --record "$scratch/locked.replay" \
  >"$scratch/out" 2>"$scratch/err"
STATUS=$?
ERR=$(cat "$scratch/err")
[ $STATUS -eq 2 ] && [ "$ERR" = "orbivane: cannot record to $scratch/locked.replay: another copy of the game is recording to it" ] ||
  fail "recording to a locked file: status $STATUS, '$ERR'"
row "--record to a file another game records to" $STATUS - - "${ERR#orbivane: cannot record to $scratch/locked.replay: }"

# Headless, with a DISPLAY named and sound at hand, the game connects to
# nothing (no X server, no sound server) and opens no sound device nor the
# synthesiser: every socket and file it reaches for is in strace's trace.
trace=$scratch/trace
(cd "$ORBIVANE_ASSETS" && exec env DISPLAY=:99 timeout 30 strace -f -o "$trace" -e trace=connect,open,openat \
  "$ORBIVANE" --replay "$WHOLEGAME" --headless) >"$scratch/out" 2>"$scratch/err"
if [ ! -s "$trace" ]; then
  echo "SKIP the check of what it reaches for: strace could not trace the game: $(head -n 2 "$scratch/err")"
else
  [ "$(cat "$scratch/out")" = "$first" ] || fail "traced, the whole game said '$(cat "$scratch/out")': $(cat "$scratch/err")"
  reached=$(grep -E 'connect\(|/dev/snd|/dev/dsp|libfluidsynth|X11-unix' "$trace" | head -n 5)
  [ -z "$reached" ] || fail "headless, the game reached for a display or for sound:"$'\n'"$reached"
fi

# The hostile files, made here.
garbage() { openssl enc -aes-128-ctr -nosalt -pass pass:orbivane -pbkdf2 </dev/zero 2>/dev/null | head -c "$1"; }
# varint N: N in seven-bit groups, lowest first, as the format writes counts.
varint() {
  local n=$1
  while [ "$n" -ge 128 ]; do printf "\\x$(printf %02x $(((n & 127) | 128)))"; n=$((n >> 7)); done
  printf "\\x$(printf %02x "$n")"
}
headerbytes=34  # the format-1 whole game's header: the format's line, "1.0.0" and the start state
: >"$scratch/empty"
head -c 5000 "$WHOLEGAME1" >"$scratch/cut1"
garbage 65536 >"$scratch/random"
cp "$ORBIVANE_ASSETS/../docs/menu.png" "$scratch/picture.png"
{ printf 'orbivane-replay 3\n'; tail -c +19 "$WHOLEGAME"; } >"$scratch/version3"
{
  head -c $headerbytes "$WHOLEGAME1"
  printf '\xe4'; varint $((1000000000000 - 8))
  printf '\xff'; varint 1000000000000; printf '\x3c\x01\0\0\0\0'
} >"$scratch/trillion"
truncate -s 1G "$scratch/gigabyte"
{ head -c 1000 "$WHOLEGAME"; garbage 100; tail -c +1101 "$WHOLEGAME"; } >"$scratch/damaged"
mkfifo "$scratch/fifo"
mkdir "$scratch/folder"

# A long but valid format-1 recording: a million ticks (close to four hours, the most
# a file may hold) of the plane zigzagging, firing. Its summary is first a
# guess, which the game says is not what it plays (status 1); written again
# with what it plays, the game replays it to its end and agrees.
endingcode() { case $1 in lost) echo 0 ;; won) echo 1 ;; left) echo 2 ;; esac; }
# longgame HEALTH ENDING FILE: the million ticks with this summary.
longgame() {
  local i
  {
    head -c $headerbytes "$WHOLEGAME1"
    # Runs of 50 ticks (a count byte of 42 after the run's byte), Right and fire, then Left and fire.
    for ((i = 0; i < 10000; i++)); do printf '\xe5\x2a\xe6\x2a'; done
    printf '\xff'; varint 1000000
    printf "\\x$(printf %02x "$1")\\x0$(endingcode "$2")"
  } >"$scratch/body"
  # zlib's CRC-32 of the bytes, as the format wants it, is in gzip's trailer.
  { cat "$scratch/body"; gzip -c "$scratch/body" | tail -c 8 | head -c 4; } >"$3"
}
longgame 100 left "$scratch/long"
replay "$scratch/long"
[ $STATUS -eq 1 ] || fail "a million ticks with a guessed summary: status $STATUS, not 1: $OUT $ERR"
[[ $OUT =~ ^1000000\ ticks,\ health\ ([0-9]+)%,\ ([a-z]+)\;\ the\ recording\ says\ 1000000\ ticks,\ health\ 100%,\ left:\ it\ comes\ from\ another\ version ]] ||
  fail "a million ticks with a guessed summary said: $OUT"
longgame "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" "$scratch/long"
replay "$scratch/long"
[ $STATUS -eq 0 ] && [ "$OUT" = "1000000 ticks, health ${BASH_REMATCH[1]}%, ${BASH_REMATCH[2]}" ] ||
  fail "a million ticks with the summary the game plays: status $STATUS, '$OUT' $ERR"
row "a valid recording of a million ticks" $STATUS "$SECONDS_TAKEN" "$PEAKMB" "$OUT"

# Each: name, file, words of the line that refuses it.
cases=(
  "an empty file|$scratch/empty|it is empty"
  "the format-1 whole game cut to 5000 bytes|$scratch/cut1|it is cut short after "
  "64 kB of random bytes|$scratch/random|it is not an Orbivane recording"
  "a PNG picture|$scratch/picture.png|it is not an Orbivane recording"
  "the whole game as format version 3|$scratch/version3|format version 3; this game reads versions 1 to 2"
  "a run of 10^12 ticks|$scratch/trillion|1000000000000 ticks or more, more than any game"
  "a 1 GB file|$scratch/gigabyte|larger than any recording"
  "the whole game with 100 bytes overwritten|$scratch/damaged|damaged"
  "a FIFO nobody writes to|$scratch/fifo|it is a pipe"
  "the device /dev/zero|/dev/zero|it is a device"
  "the device /dev/urandom|/dev/urandom|it is a device"
  "a folder|$scratch/folder|it is a folder"
  "a file that is not there|$scratch/nothing|there is no such file"
)
# The kernel's log reads as an empty file that waits for ever: only root may open it.
[ -r /proc/kmsg ] && cases+=("the kernel's log /proc/kmsg|/proc/kmsg|it is empty")
for c in "${cases[@]}"; do
  IFS='|' read -r name file says <<<"$c"
  replay "$file"
  [ $STATUS -eq 2 ] || fail "$name: status $STATUS, not 2; stdout '$OUT', stderr '$ERR'"
  [ "$(wc -l <"$scratch/err")" -eq 1 ] && [[ $ERR == "orbivane: cannot replay $file: "*"$says"* ]] ||
    fail "$name: stderr was not the one line 'orbivane: cannot replay $file: ...$says...' but: $ERR"
  [ -z "$OUT" ] || fail "$name: wrote to stdout: $OUT"
  [ "$PEAKMB" -lt 200 ] || fail "$name: took $PEAKMB MB"
  row "$name" $STATUS "$SECONDS_TAKEN" "$PEAKMB" "${ERR#orbivane: cannot replay $file: }"
done
echo "replays headless: the whole game gives its summary, every hostile file refused with status 2"
