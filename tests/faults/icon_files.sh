# Icon files that lie or never end: a 126-byte icon whose image claims 32768
# by 32768 pixels, one that really holds 257 by 257, and an icon that is a
# pipe or a link to an endless device. Each counts as no icon: the window
# keeps the default one, no box is shown, and the game reaches its menu as
# from a normal start, using no more processor time and memory than one.
source "$E2ELIB"
source "$(dirname "$E2ELIB")/errors.sh"
source "$(dirname "$0")/faultlib.sh"

# le16 N, le32 N: N as little-endian bytes.
le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $((($1 >> 16) & 65535)); }

# iconfile WIDTH HEIGHT DATABYTES: an icon file of one 32-bit image whose
# header claims WIDTH by HEIGHT pixels, followed by DATABYTES of pixels and
# mask, however many the claim would need.
iconfile() {
  le16 0; le16 1; le16 1                                       # an icon file of one image
  printf '\0\0\0\0'; le16 1; le16 32; le32 $((40 + $3)); le32 22  # its directory entry
  le32 40; le32 "$1"; le32 $((2 * $2)); le16 1; le16 32           # the bitmap's header
  le32 0; le32 0; le32 0; le32 0; le32 0; le32 0
  head -c "$3" /dev/zero
}

# measured_start DIR: starts the game in DIR and waits for the menu's green
# title; no box may show. Sets STARTMS (time to the title), CPUMS (the
# game's processor time by then), PEAKKB (its peak resident memory, VmHWM)
# and ICON (the window's icon as xprop tells it); then closes the game,
# which must end with status 0.
measured_start() {
  local dir=$1 start win
  rm -f "$dir/boxes.log" "$dir/boxes.log.answered"
  touch "$dir/boxes.log" "$dir/boxes.log.answered"
  start=$(now_ms)
  GAMEDIR=$dir
  (cd "$dir" && LD_PRELOAD=$BOXLIB BOXLOG=$dir/boxes.log exec "$ORBIVANE") >"$GAMELOG" 2>&1 &
  GAMEPID=$!
  win=$(await_window) || fail "$dir: no game window"
  wait_until 60 ismenu "$win" || fail "$dir: the menu's green title did not show"
  STARTMS=$(( $(now_ms) - start ))
  CPUMS=$(awk -v hz="$ticks" '{ print int(($14 + $15) * 1000 / hz) }' "/proc/$GAMEPID/stat")
  PEAKKB=$(awk '/^VmHWM:/ { print $2 }' "/proc/$GAMEPID/status")
  ICON=$(xprop -id "$win" _NET_WM_ICON | head -n 1)
  [ -z "$(cat "$dir/boxes.log")" ] || fail "$dir: boxes shown: $(cat "$dir/boxes.log")"
  "$XPROBE" close "$win"
  wait_until 20 game_exited || fail "$dir: the game did not end after the close request"
  [ "$GAMESTATUS" -eq 0 ] || fail "$dir: exit status $GAMESTATUS"
}

# 1. A normal start with the game's own icon: the yardstick.
dir=$(fresh normal)
measured_start "$dir"
case "$ICON" in
  *"Icon (48 x 48)"*) ;;
  *) fail "the normal start's icon is not 48 by 48: $ICON" ;;
esac
normalms=$STARTMS normalcpu=$CPUMS normalkb=$PEAKKB
echo "normal icon: title in ${normalms} ms, ${normalcpu} ms of processor time, peak ${normalkb} kB"

# xprop_has_no_icon: the window of the start just made keeps the default icon.
xprop_has_no_icon() { case "$ICON" in *"not found"*) return 0 ;; *) return 1 ;; esac; }

# like_normal WHAT: the start just made kept the default icon and cost about
# what the normal one did: at most half as much memory again, and processor
# time within twice the normal start's and a second (a reader led by the
# claim would take many seconds and gigabytes).
like_normal() {
  echo "$1: title in ${STARTMS} ms, ${CPUMS} ms of processor time, peak ${PEAKKB} kB"
  xprop_has_no_icon || fail "$1: the window has an icon: $ICON"
  [ $((PEAKKB * 2)) -lt $((normalkb * 3)) ] || fail "$1: peak memory ${PEAKKB} kB against ${normalkb} kB normally"
  [ "$CPUMS" -le $((2 * normalcpu + 1000)) ] ||
    fail "$1: ${CPUMS} ms of processor time to the menu against ${normalcpu} ms normally"
}
# 2. The icon of the report: 126 bytes claiming 32768 by 32768.
dir=$(fresh lying)
iconfile 32768 32768 64 >"$dir/ufoicon.ico"
[ "$(stat -c %s "$dir/ufoicon.ico")" -eq 126 ] || fail "the lying icon is not 126 bytes"
measured_start "$dir"
like_normal "126-byte icon claiming 32768 by 32768"

# 3. An icon that really holds 257 by 257 pixels of 32 bits with its mask:
#    one more than the format allows.
dir=$(fresh toolarge)
iconfile 257 257 $((257 * 257 * 4 + 257 * 36)) >"$dir/ufoicon.ico"
measured_start "$dir"
like_normal "icon of 257 by 257 held in full"

# 4. An icon whose directory claims more bytes than the file holds.
dir=$(fresh pastend)
iconfile 48 48 $((48 * 48 * 4 + 48 * 8)) | head -c 4000 >"$dir/ufoicon.ico"
measured_start "$dir"
like_normal "icon of 48 by 48 cut to 4000 bytes"

# 5. Icons that never end or never answer: a pipe nobody writes to, and
#    links to /dev/zero and /dev/urandom.
dir=$(fresh pipe)
rm "$dir/ufoicon.ico"
mkfifo "$dir/ufoicon.ico"
measured_start "$dir"
like_normal "ufoicon.ico a pipe"
for device in zero urandom; do
  dir=$(fresh "$device")
  ln -sf "/dev/$device" "$dir/ufoicon.ico"
  measured_start "$dir"
  like_normal "ufoicon.ico -> /dev/$device"
done
