# Helpers for the tests of the Windows build, orbivane.exe in the folder
# scripts/windows.sh stages, run under wine. Sourced by each script here,
# after e2e.sh's own environment (ORBIVANE, the Linux game; ORBIVANE_ASSETS;
# XPROBE; E2ELIB) and these:
#   WINDOWS_STAGE     the staged folder: orbivane.exe, SDL2.dll and the game's files
#   WINDOWS_DIST      the folder of the zip and the installer
#   WINDOWS_VERSION   the version they carry
#   WINEPREFIX        the wine prefix the tests share (windows_prefix makes it)
#   WINDOWS_LOGS      the folder where each test keeps wine's output and its
#                     pictures, in a folder of its own named by its script
#   WINDOWS_REQUIRED  1 when the test command has just built the Windows
#                     game: then its absence fails the test instead of skipping it
# Wine talks a lot on standard error (ALSA, fixme lines, its own start-up):
# all of that goes to the test's log folder, named when a test fails, and
# never to the terminal. The tests share one prefix and take turns on it
# (CTest's resource lock "wine"); each one starts with no wineserver of the
# prefix running and leaves none behind, so that every test's wine talks to
# the X display of its own Xvfb, not to the one of the test before.
source "$E2ELIB"
: "${WINDOWS_STAGE:?the staged Windows game}" "${WINEPREFIX:?the wine prefix}" "${WINDOWS_LOGS:?a folder for the logs}"
export WINEPREFIX WINEDEBUG=-all SDL_AUDIODRIVER=dummy
# No dialog of wine's own waits for a person: none offers to install Mono or
# Gecko into a new prefix, none shows a crash; and the Start-menu entries an
# installer makes stay in the prefix instead of going into this machine's
# own menus.
export WINEDLLOVERRIDES="mscoree=d;mshtml=d;winedbg.exe=d;winemenubuilder.exe=d"

TESTNAME=${TESTNAME:-$(basename "$0" .sh)}
LOGDIR=$WINDOWS_LOGS/$TESTNAME
rm -rf "$LOGDIR"
mkdir -p "$LOGDIR"
WINELOG=$LOGDIR/wine.log
GAMEOUT="" GAMEERR="" STARTS=0

# The game's own lines are those it writes beginning "orbivane:"; the rest of
# its standard error is wine's.
MIDILINE_RE='^orbivane: no MIDI device plays the music \(.*\); the game plays without it$'

fail() {
  echo "FAIL: $*" >&2
  local lines=""
  [ -n "$GAMEERR" ] && [ -f "$GAMEERR" ] && lines=$(own_lines)
  [ -n "$lines" ] && echo "--- the game's own lines on standard error:"$'\n'"$lines" >&2
  [ -s "$WINELOG" ] && echo "--- wine's whole output is in $LOGDIR/" >&2
  exit 1
}

skip() {
  echo "SKIP: $*"
  exit 77
}

# need_windows_game: the staged game and wine are here, or the test is
# skipped (failed when the test command has just built the game).
need_windows_game() {
  local why=""
  [ -f "$WINDOWS_STAGE/orbivane.exe" ] || why="no Windows game in $WINDOWS_STAGE (bash scripts/windows.sh --deps-for-tests makes it)"
  [ -z "$why" ] && ! command -v wine >/dev/null && why="no wine here (bash scripts/windows.sh --deps-for-tests installs it)"
  [ -z "$why" ] && return 0
  [ "${WINDOWS_REQUIRED:-0}" = 1 ] && fail "$why"
  skip "$why"
}

# need_prefix: the shared prefix, which windows_prefix makes.
need_prefix() {
  [ -f "$WINEPREFIX/system.reg" ] || fail "no wine prefix in $WINEPREFIX (the test windows_prefix makes it)"
}

# quiet COMMAND...: runs a command whose output is wine's chatter, into the log.
quiet() {
  echo "=== $*" >>"$WINELOG"
  "$@" >>"$WINELOG" 2>&1
}

# wine_idle: ends whatever runs in the prefix and waits for its wineserver to
# go, so that the next wine starts afresh (on this test's display).
wine_idle() {
  [ -d "$WINEPREFIX" ] || return 0
  quiet wineserver -k
  quiet timeout 30 wineserver -w || fail "the wineserver of $WINEPREFIX did not end within 30 s"
}

# make_prefix DIR: a new prefix in DIR, made without a display (no window of
# wine's shows while it is made) and left idle. Prints how long it took.
make_prefix() {
  local begun=$EPOCHREALTIME
  rm -rf "$1"
  WINEPREFIX=$1 quiet env -u DISPLAY wineboot -i || fail "wineboot could not make a prefix in $1"
  WINEPREFIX=$1 quiet timeout 60 wineserver -w || fail "the wineserver of the new prefix $1 did not end within 60 s"
  [ -f "$1/system.reg" ] || fail "wineboot made no registry in $1"
  awk -v a="$begun" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f s\n", b - a }'
}

# winpath PATH: the Windows path wine gives a Unix path, through drive Z:,
# which a prefix maps to the root.
winpath() {
  local p
  p=$(realpath -m "$1")
  printf 'Z:%s\n' "${p//\//\\}"
}

# start_game DIR [ARG...]: starts DIR/orbivane.exe under wine in DIR, its
# standard output and error each in a file of the log folder (GAMEOUT,
# GAMEERR). With WINE_DESKTOP set (NAME,WIDTHxHEIGHT), in wine's virtual
# desktop of that name and size, where wine draws every window's frame and
# caption itself, as Windows does; GAMEPID is then the desktop's process,
# which ends once its last window has gone.
start_game() {
  GAMEDIR=$1
  shift
  STARTS=$((STARTS + 1))
  GAMEOUT=$LOGDIR/game$STARTS.out GAMEERR=$LOGDIR/game$STARTS.err
  echo "=== game $STARTS: wine $GAMEDIR/orbivane.exe $*" >>"$WINELOG"
  # Not exec'd: a game killed at the end of a failed test is then noted by
  # this subshell, into the game's own log, and not by the test's shell.
  (cd "$GAMEDIR" && wine ${WINE_DESKTOP:+explorer "/desktop=$WINE_DESKTOP"} ./orbivane.exe "$@"; exit $?) \
    >"$GAMEOUT" 2>"$GAMEERR" &
  GAMEPID=$!
}

# winprobe ARG...: what Windows itself says of the game's windows
# (winprobe.c, built with mingw-w64 into the log folder on first use), run
# under wine beside the game, without Windows' CR.
winprobe() {
  local exe=$LOGDIR/winprobe.exe cc
  if [ ! -f "$exe" ]; then
    cc=$(command -v x86_64-w64-mingw32-gcc-posix || command -v x86_64-w64-mingw32-gcc) ||
      fail "no mingw-w64 C compiler here to build winprobe.exe with (scripts/windows.sh installs it)"
    "$cc" -O2 -o "$exe" "$(dirname "${BASH_SOURCE[0]}")/winprobe.c" -lole32 -luuid >>"$WINELOG" 2>&1 ||
      fail "winprobe.c did not build"
  fi
  wine "$exe" "$@" 2>>"$WINELOG" | tr -d '\r'
}

# own_lines: the game's own lines on standard error, without Windows' CR.
own_lines() { tr -d '\r' <"$GAMEERR" | grep '^orbivane:' || true; }

# only_midi_line [LINE...]: the game said on standard error just the lines
# given and its one line that wine has no MIDI device for its music.
only_midi_line() {
  local lines want
  lines=$(own_lines)
  for want in "$@"; do
    grep -qxF -- "$want" <<<"$lines" || fail "the game did not say '$want' on standard error"
    lines=$(grep -vxF -- "$want" <<<"$lines" || true)
  done
  [ "$(grep -cE "$MIDILINE_RE" <<<"$lines")" -eq 1 ] && [ "$(grep -c . <<<"$lines")" -eq 1 ] ||
    fail "the game's lines on standard error are not its one line on the missing MIDI device: '$lines'"
}

# close_game WIN: a close request, as a window manager sends it, ends the
# game with status 0 and its window goes.
close_game() {
  "$XPROBE" close "$1"
  wait_until 15 game_exited || fail "the game did not end after its window was asked to close"
  [ "$GAMESTATUS" -eq 0 ] || fail "the game ended with status $GAMESTATUS after its window was closed"
  wait_until 5 eval '[ -z "$(find_window Orbivane)" ]' || fail "the game's window stayed after it ended"
}

# stop_game: ends a game still running (a close request first, then the
# wineserver's kill) and leaves the prefix idle.
stop_game() {
  local w
  if [ -n "$GAMEPID" ] && kill -0 "$GAMEPID" 2>/dev/null; then
    w=$(find_window Orbivane)
    [ -n "$w" ] && "$XPROBE" close "$w" 2>/dev/null
    wait_until 5 eval '! kill -0 "$GAMEPID" 2>/dev/null'
  fi
  wine_idle
  [ -n "$GAMEPID" ] && wait "$GAMEPID" 2>/dev/null
  GAMEPID=""
}
# e2e.sh's own end is not wanted by a test that does not run wine at all.
trap - EXIT

# begin_wine_test: what every test of the game under the shared prefix
# starts with; whatever way it ends, it leaves the prefix idle.
begin_wine_test() {
  need_windows_game
  need_prefix
  wine_idle
  trap stop_game EXIT
}

# start_wm: openbox for the test's display (see e2e.sh), its files in the
# log folder; it goes when the test ends.
start_wm() {
  trap 'stop_game; kill "$WMPID" 2>/dev/null; wait "$WMPID" 2>/dev/null' EXIT
  start_openbox "$LOGDIR"
}

# look: a picture of the window whose id is in win, in NOW, for the checks
# to read.
NOW=$LOGDIR/now.ppm
look() { screenshot "$win" "$NOW" || fail "no screenshot of the game's window"; }

# hold KEY TEST...: holds KEY down in the window whose id is in win until
# the test, run on a fresh picture of it (NOW) each time, succeeds (at most
# 15 s), then lets the key go.
hold() {
  local k=$1 status
  shift
  focus "$win"
  xdotool keydown "$k"
  wait_until 15 eval 'look; '"$*"
  status=$?
  xdotool keyup "$k"
  return $status
}

# focus WIN: gives the window the keyboard's focus (wine takes XTest's keys
# in its focused window), bounded: a window that never takes it would keep
# xdotool's wait going for ever.
focus() { timeout 10 xdotool windowfocus --sync "$1" 2>/dev/null; }
