# What the sound needs, held up or missing, never holds the game: the menu
# comes, the close box ends the game with status 0, and what is missing is
# said once on standard error. One case a run:
#   soundfont_pipe        the only soundfont named is a pipe no one writes to
#   pipe_before_soundfont a pipe named before a good soundfont: the music is heard
#   device_pipe           an audio device whose opening does not return (SDL's
#                         file-writing driver opening a pipe no one reads)
#   silent_server         a sound server that takes the connection and never
#                         answers: the menu comes while it still holds it
#   no_device             no audio device: said once
#   no_soundfont          no soundfont: said once
#   no_synthesiser        the synthesiser's library cannot be loaded: said once
#   sound_faults.sh BOXLOG_LIBRARY CASE
source "$E2ELIB"
source "$(dirname "$E2ELIB")/errors.sh"
source "$(dirname "$0")/faultlib.sh"
case=$2
listener=""
trap 'stop_game; [ -n "$listener" ] && kill "$listener" 2>/dev/null; kill "$holder" 2>/dev/null; rm -rf "$work"' EXIT

dir=$(fresh "$case")
mkfifo "$dir/pipe"

# The General MIDI soundfont the machine has, as the game would find it.
goodsoundfont() {
  local f
  for f in /usr/share/sounds/sf2/TimGM6mb.sf2 /usr/share/sounds/sf2/default-GM.sf2 /usr/share/soundfonts/default.sf2 \
           /usr/share/sounds/sf2/FluidR3_GM.sf2; do
    [ -r "$f" ] && { echo "$f"; return 0; }
  done
  return 1
}

line="" # how the line said once begins, for the cases that say one
setup=()
case $case in
soundfont_pipe)
  setup=(SDL_SOUNDFONTS="$dir/pipe")
  line="orbivane: no soundfont to play the music with ("
  ;;
pipe_before_soundfont)
  good=$(goodsoundfont) || fail "no soundfont installed"
  # The device writes what it plays into a file, to be heard there.
  setup=(SDL_SOUNDFONTS="$dir/pipe:$good" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$dir/played.raw")
  ;;
device_pipe)
  setup=(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$dir/pipe")
  ;;
silent_server)
  # A sound server on a socket of its own that takes each connection, notes
  # it, and never says a word; it notes too when the game lets go of one.
  python3 - "$dir" <<'PY' &
import os, socket, sys, threading
folder = sys.argv[1]
s = socket.socket(socket.AF_UNIX)
s.bind(os.path.join(folder, "pulse.socket"))
s.listen(4)
open(os.path.join(folder, "listening"), "w").close()
def hold(c):
    while c.recv(4096):
        pass
    open(os.path.join(folder, "let go"), "a").write("let go\n")
while True:
    c, _ = s.accept()
    open(os.path.join(folder, "taken"), "a").write("taken\n")
    threading.Thread(target=hold, args=(c,), daemon=True).start()
PY
  listener=$!
  wait_until 20 test -e "$dir/listening" || fail "the silent server did not start"
  setup=(SDL_AUDIODRIVER=pulseaudio PULSE_SERVER="unix:$dir/pulse.socket")
  ;;
no_device)
  setup=(SDL_AUDIODRIVER=nonexistent)
  line="orbivane: no sound device plays the game's sound ("
  ;;
no_soundfont)
  setup=(SDL_SOUNDFONTS=/nonexistent/none.sf2)
  line="orbivane: no soundfont to play the music with ("
  ;;
no_synthesiser)
  # The loader looks in LD_LIBRARY_PATH first, and finds no library there.
  mkdir "$dir/nolibrary"
  echo "no library" >"$dir/nolibrary/libfluidsynth.so.3"
  setup=(LD_LIBRARY_PATH="$dir/nolibrary")
  line="orbivane: no synthesiser plays the music ("
  ;;
*) fail "no case $case" ;;
esac

touch "$dir/boxes.log" "$dir/boxes.log.answered"
GAMEDIR=$dir
(cd "$dir" && exec env "${setup[@]}" LD_PRELOAD="$BOXLIB" BOXLOG="$dir/boxes.log" "$ORBIVANE") >"$GAMELOG" 2>&1 &
GAMEPID=$!
win=$(await_window) || fail "no game window"
wait_until 60 ismenu "$win" || fail "the menu's green title did not show"
[ -z "$(cat "$dir/boxes.log")" ] || fail "boxes shown: $(cat "$dir/boxes.log")"

case $case in
pipe_before_soundfont)
  # Music in what the device played: samples away from silence.
  heard() { od -An -td2 -v -w2 "$dir/played.raw" 2>/dev/null | awk '$1 > 500 || $1 < -500 { n++ } END { exit n < 100 }'; }
  wait_until 60 heard || fail "no music heard with the soundfont after the pipe"
  ;;
silent_server)
  # The game connected, and still waits on the server as the menu shows.
  wait_until 20 test -e "$dir/taken" || fail "the game never connected to the silent server"
  [ ! -e "$dir/let go" ] || fail "the game let go of the silent server before its menu showed"
  ;;
esac
if [ -n "$line" ]; then
  said() { grep -qF "$line" "$GAMELOG"; }
  wait_until 60 said || fail "the game never said: $line..."
fi

kill -0 "$GAMEPID" 2>/dev/null || fail "the game died"
"$XPROBE" close "$win"
wait_until 20 game_exited || fail "the game did not end after the close request"
[ "$GAMESTATUS" -eq 0 ] || fail "exit status $GAMESTATUS"
if [ -n "$line" ]; then
  n=$(grep -c "; the game plays without it\$" "$GAMELOG" || true)
  [ "$n" -eq 1 ] && [ "$(grep -cF "$line" "$GAMELOG")" -eq 1 ] || fail "said $n times what is missing, not once"
fi
echo "$case: the menu came, the close box ended the game with status 0${line:+, and it said once: $line...}"
