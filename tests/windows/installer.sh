# The installer, dist/orbivane-<version>-windows-x64-setup.exe, in a wine
# prefix of this test's own, made afresh. Run silently (/S), into Program
# Files or, with /D, a folder of the player's choice, it puts there every
# file of the staged game, byte for byte, and its uninstaller; an Orbivane
# entry, which runs the installed exe, into the Start menu of all users; and
# the uninstaller's key, with the version, into the registry. The game
# started from the Start-menu entry opens its window on its menu, its files
# found in its folder, and a close request ends it. The uninstaller the
# registry names, run silently, removes every file it installed, the entry
# and the key, and the folder too unless a file of the player's own is left
# in it, which stays. While the installed game runs, the uninstaller and the
# installer each end with status 2 and change nothing. Installed in a folder
# named in letters the system's ANSI code page lacks (CJK ones), the entry
# names the exe by its short path, which wine's shell reads back whole, and
# starts the game.
export WINEPREFIX="${WINDOWS_INSTALL_PREFIX:?a folder for the wine prefix of this test alone}"
source "$(dirname "$0")/winelib.sh"
need_windows_game
trap 'stop_game; rm -rf "${WINEPREFIX:?}"' EXIT
setup=$WINDOWS_DIST/orbivane-$WINDOWS_VERSION-windows-x64-setup.exe
[ -f "$setup" ] || fail "no installer $setup"
took=$(make_prefix "$WINEPREFIX") || exit 1
echo "a new wine prefix in $took"

drive=$WINEPREFIX/drive_c
entry=$drive/ProgramData/Microsoft/Windows/Start\ Menu/Programs/Orbivane.lnk
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orbivane'
# value NAME: a value of the uninstaller's key (REG_SZ), empty when there
# is none; read by winprobe, in UTF-8, where reg.exe would write the
# console's code page.
value() { winprobe value "${key#HKLM\\}" "$1" || true; }
files() { (cd "$1" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort); }
# unixpath 'C:\A\B': where that is in the prefix.
unixpath() { local p=${1#C:\\}; echo "$drive/${p//\\//}"; }

# install WHERE [ARG...]: the installer run silently with the arguments, and
# what it leaves when it ends: the game in WHERE (a Windows path), the
# Start-menu entry running its exe, the key naming its uninstaller.
install() {
  local where=$1 folder f expected got uninstaller
  shift
  folder=$(unixpath "$where")
  quiet wine "$setup" /S "$@" || fail "the installer ended with status $? (its output: $WINELOG)"
  wine_idle
  [ -d "$folder" ] || fail "nothing was installed in $where"
  expected=$( (files "$WINDOWS_STAGE"; echo uninstall.exe) | LC_ALL=C sort)
  got=$(files "$folder")
  [ "$got" = "$expected" ] || fail "$where holds other files than the staged game's and uninstall.exe:"$'\n'"$(diff <(echo "$expected") <(echo "$got"))"
  while IFS= read -r f; do
    [ -d "$WINDOWS_STAGE/$f" ] || cmp -s "$WINDOWS_STAGE/$f" "$folder/$f" || fail "the installed $f differs from the staged one"
  done < <(files "$WINDOWS_STAGE")
  [ -f "$entry" ] || fail "no Start-menu entry: $(find "$drive" -name '*.lnk' 2>/dev/null | sed "s|^$drive/||" | paste -sd, )"
  { read -r TARGET; read -r long; } < <(winprobe link "$(winpath "$entry")")
  [ "$long" = "$where\\orbivane.exe" ] ||
    fail "the Start-menu entry starts '$TARGET', as the shell reads it, not $where\\orbivane.exe"
  # By its whole name, unless the system's ANSI code page lacks a letter of it.
  if LC_ALL=C grep -q '^[ -~]*$' <<<"$where"; then
    [ "$TARGET" = "$long" ] || fail "the Start-menu entry names $where\\orbivane.exe as '$TARGET'"
  fi
  [ "$(value DisplayName)" = Orbivane ] || fail "the uninstaller's key names the game '$(value DisplayName)'"
  [ "$(value DisplayVersion)" = "$WINDOWS_VERSION" ] || fail "the uninstaller's key gives the version '$(value DisplayVersion)', not $WINDOWS_VERSION"
  uninstaller=$(value UninstallString)
  [ "$uninstaller" = "\"$where\\uninstall.exe\"" ] || fail "the registry's uninstaller is '$uninstaller', not \"$where\\uninstall.exe\""
  echo "installed${*:+ with $*}: the $(files "$WINDOWS_STAGE" | wc -l) staged files, the same bytes, and uninstall.exe in $where;" \
    "the Start-menu entry runs $where\\orbivane.exe$([ "$TARGET" != "$long" ] && echo " (as $TARGET)"); the registry's key: Orbivane $(value DisplayVersion), uninstalled by $uninstaller"
}

# start_from_entry WHERE: the game started from the Start-menu entry (the
# program install found it names, TARGET) shows its menu, and a close
# request ends it. Wine's start returns once the game
# has started (its /wait does not wait for a shortcut's program), so the
# game's process is the one wine names as its window's.
start_from_entry() {
  local win game command
  quiet wine start /unix "$entry" || fail "wine start could not open the Start-menu entry"
  # wait_window gives up once the process it watches has gone: here, the test's own.
  win=$(GAMEPID=$$ wait_window Orbivane 30) || fail "the game started from the Start-menu entry showed no window"
  wait_until 30 ismenu "$win" || fail "the game started from the Start-menu entry shows no menu (its files not found?)"
  game=$(xdotool getwindowpid "$win" 2>/dev/null)
  [ -n "$game" ] || fail "wine names no process for the game's window"
  command=$(tr '\0' ' ' <"/proc/$game/cmdline" 2>/dev/null | sed 's/ *$//')
  [[ $command == "$TARGET"* ]] || fail "the Start-menu entry started '$command', not $TARGET"
  "$XPROBE" close "$win"
  wait_until 15 eval '! kill -0 "$game" 2>/dev/null' || fail "the game did not end after its window was asked to close"
  wait_until 5 eval '[ -z "$(find_window Orbivane)" ]' || fail "the game's window stayed after it ended"
  wine_idle
  echo "started from the Start-menu entry: '$command' on its menu; closed"
}

# refused_while_running WHERE: the game installed in WHERE, started there
# and on its menu: the uninstaller (run where it is, _?=, so that its status
# is its own and not that of the copy it would start; NSIS takes it only
# unquoted, so WHERE holds no space) and the installer
# each end with status 2, and every file, the Start-menu entry and the key
# are as they were; the game plays on and closes with status 0.
refused_while_running() {
  local where=$1 folder listing status win
  folder=$(unixpath "$where")
  listing=$(files "$folder")
  start_game "$folder"
  win=$(wait_window Orbivane 30) || fail "the installed game showed no window"
  wait_until 30 ismenu "$win" || fail "the installed game shows no menu"
  quiet wine "$folder/uninstall.exe" /S "_?=$where"
  status=$?
  [ $status -eq 2 ] || fail "the uninstaller run while the game runs ended with status $status, not 2"
  quiet wine "$setup" /S
  status=$?
  [ $status -eq 2 ] || fail "the installer run while the game runs ended with status $status, not 2"
  [ "$(files "$folder")" = "$listing" ] ||
    fail "while the game ran, $where changed:"$'\n'"$(diff <(echo "$listing") <(files "$folder"))"
  [ -f "$entry" ] || fail "while the game ran, the Start-menu entry went"
  [ "$(value DisplayName)" = Orbivane ] || fail "while the game ran, the uninstaller's key went"
  kill -0 "$GAMEPID" 2>/dev/null || fail "the game ended while the uninstaller and the installer ran"
  close_game "$win"
  wine_idle
  echo "while the game ran: the uninstaller and the installer each ended with status 2; every file, the entry and the key stay"
}

# uninstall WHERE [FILE]: the uninstaller the registry names, run silently
# with FILE of the player's own put in WHERE first; afterwards WHERE holds
# FILE alone, or is gone. NSIS's uninstaller copies itself into a temporary
# folder, starts that copy and returns at once: its own file going shows it
# at work, and the wineserver's end that it has finished.
uninstall() {
  local where=$1 mine=${2:-} folder uninstaller stray
  folder=$(unixpath "$where")
  [ -n "$mine" ] && echo "the player's own" >"$folder/$mine"
  uninstaller=$(value UninstallString)
  uninstaller=${uninstaller#\"} uninstaller=${uninstaller%\"}
  quiet wine "$uninstaller" /S || fail "the uninstaller ended with status $?"
  wait_until 60 eval '[ ! -e "$folder/uninstall.exe" ]' || fail "$where\\uninstall.exe is still there 60 s after the uninstaller started"
  quiet timeout 60 wineserver -w || fail "the uninstaller did not finish within 60 s"
  if [ -n "$mine" ]; then
    [ "$(files "$folder")" = "$mine" ] || fail "after uninstalling, $where holds '$(files "$folder" | paste -sd' ')', not the player's $mine alone"
  else
    [ ! -e "$folder" ] || fail "$where is still there after uninstalling: $(files "$folder" | paste -sd' ')"
  fi
  [ ! -e "$entry" ] || fail "the Start-menu entry is still there after uninstalling"
  if wine reg query "$key" >>"$WINELOG" 2>&1; then fail "the uninstaller's key is still in the registry"; fi
  stray=$(find "$drive" -iname '*orbivane*' | grep -vxF "$folder" | sed "s|^$drive/||")
  [ -z "$stray" ] || fail "the uninstaller left these behind: $stray"
  if [ -n "$mine" ]; then
    echo "uninstalled: the game's files, the Start-menu entry and the key gone; the player's $mine stays, and $where with it"
  else
    echo "uninstalled: $where, the Start-menu entry and the key gone; nothing named Orbivane is left in C:"
  fi
}

# Into Program Files, started from the Start menu; and into a folder of the
# player's choice, a file of the player's own left there.
install 'C:\Program Files\Orbivane'
start_from_entry 'C:\Program Files\Orbivane'
uninstall 'C:\Program Files\Orbivane'
# A folder in letters the system's ANSI code page lacks.
install 'C:\游戏\Orbivane' '/D=C:\游戏\Orbivane'
start_from_entry 'C:\游戏\Orbivane'
uninstall 'C:\游戏\Orbivane'
install 'C:\Games\Orbivane' '/D=C:\Games\Orbivane'
refused_while_running 'C:\Games\Orbivane'
uninstall 'C:\Games\Orbivane' 'notes de Zoë.txt'
