# The installer, dist/orbivane-<version>-windows-x64-setup.exe, in a wine
# prefix of this test's own, made afresh: run silently (/S), it puts every
# file of the staged game, byte for byte, and its uninstaller into
# C:\Program Files\Orbivane, an Orbivane entry into the Start menu of all
# users and the uninstaller's key into the registry, with the version. The
# game started from the Start-menu entry opens its window on its menu from
# its own folder, and a close request ends it. The uninstaller the registry
# names, run silently, removes every file, the folder, the entry and the key.
export WINEPREFIX="${WINDOWS_INSTALL_PREFIX:?a folder for the wine prefix of this test alone}"
source "$(dirname "$0")/winelib.sh"
need_windows_game
trap 'stop_game; rm -rf "${WINEPREFIX:?}"' EXIT
setup=$WINDOWS_DIST/orbivane-$WINDOWS_VERSION-windows-x64-setup.exe
[ -f "$setup" ] || fail "no installer $setup"
took=$(make_prefix "$WINEPREFIX") || exit 1
echo "a new wine prefix in $took"

drive=$WINEPREFIX/drive_c
folder=$drive/Program\ Files/Orbivane
entry=$drive/ProgramData/Microsoft/Windows/Start\ Menu/Programs/Orbivane.lnk
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orbivane'
# value NAME: a value of the uninstaller's key (REG_SZ), empty when there is none.
value() {
  wine reg query "$key" /v "$1" 2>>"$WINELOG" | tr -d '\r' | sed -n "s/^ *$1 *REG_SZ *//p"
}
files() { (cd "$1" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort); }

# 1. Installed.
quiet wine "$setup" /S || fail "the installer ended with status $? (its output: $WINELOG)"
wine_idle
[ -d "$folder" ] || fail "nothing was installed in C:\\Program Files\\Orbivane"
expected=$( (files "$WINDOWS_STAGE"; echo uninstall.exe) | LC_ALL=C sort)
got=$(files "$folder")
[ "$got" = "$expected" ] || fail "C:\\Program Files\\Orbivane holds other files than the staged game's and uninstall.exe:"$'\n'"$(diff <(echo "$expected") <(echo "$got"))"
while IFS= read -r f; do
  [ -d "$WINDOWS_STAGE/$f" ] || cmp -s "$WINDOWS_STAGE/$f" "$folder/$f" || fail "the installed $f differs from the staged one"
done < <(files "$WINDOWS_STAGE")
echo "installed: the $(files "$WINDOWS_STAGE" | wc -l) staged files, the same bytes, and uninstall.exe in C:\\Program Files\\Orbivane"
[ -f "$entry" ] || fail "no Start-menu entry: $(find "$drive" -name '*.lnk' 2>/dev/null | sed "s|^$drive/||" | paste -sd, )"
tr -d '\0' <"$entry" | grep -aqF 'C:\Program Files\Orbivane\orbivane.exe' || fail "the Start-menu entry does not name C:\\Program Files\\Orbivane\\orbivane.exe"
[ "$(value DisplayName)" = Orbivane ] || fail "the uninstaller's key names the game '$(value DisplayName)'"
[ "$(value DisplayVersion)" = "$WINDOWS_VERSION" ] || fail "the uninstaller's key gives the version '$(value DisplayVersion)', not $WINDOWS_VERSION"
uninstaller=$(value UninstallString)
uninstaller=${uninstaller#\"} uninstaller=${uninstaller%\"}
[ "$uninstaller" = 'C:\Program Files\Orbivane\uninstall.exe' ] || fail "the registry's uninstaller is '$uninstaller'"
echo "the Start-menu entry Orbivane.lnk runs C:\\Program Files\\Orbivane\\orbivane.exe; the registry's key: Orbivane $(value DisplayVersion), uninstalled by $uninstaller"

# 2. Started from the Start-menu entry. Wine's start returns once the game
# has started (its /wait does not wait for a shortcut's program), so the
# game's process is the one wine names as its window's.
quiet wine start /unix "$entry" || fail "wine start could not open the Start-menu entry"
# wait_window gives up once the process it watches has gone: here, the test's own.
win=$(GAMEPID=$$ wait_window Orbivane 30) || fail "the game started from the Start-menu entry showed no window"
wait_until 30 ismenu "$win" || fail "the game started from the Start-menu entry shows no menu (its files not found?)"
game=$(xdotool getwindowpid "$win" 2>/dev/null)
[ -n "$game" ] || fail "wine names no process for the game's window"
command=$(tr '\0' ' ' <"/proc/$game/cmdline" 2>/dev/null)
[[ $command == 'C:\Program Files\Orbivane\orbivane.exe'* ]] || fail "the Start-menu entry started '$command'"
"$XPROBE" close "$win"
wait_until 15 eval '! kill -0 "$game" 2>/dev/null' || fail "the game did not end after its window was asked to close"
wait_until 5 eval '[ -z "$(find_window Orbivane)" ]' || fail "the game's window stayed after it ended"
wine_idle
echo "started from the Start-menu entry: '$command' on its menu; closed"

# 3. Uninstalled. NSIS's uninstaller copies itself into a temporary folder,
# starts that copy and returns at once: the folder going shows it at work,
# and the wineserver's end that it has finished.
quiet wine "$uninstaller" /S || fail "the uninstaller ended with status $?"
wait_until 60 eval '[ ! -e "$folder" ]' || fail "C:\\Program Files\\Orbivane is still there 60 s after the uninstaller started: $(files "$folder" | paste -sd' ')"
quiet timeout 60 wineserver -w || fail "the uninstaller did not finish within 60 s"
[ ! -e "$entry" ] || fail "the Start-menu entry is still there after uninstalling"
if wine reg query "$key" >>"$WINELOG" 2>&1; then fail "the uninstaller's key is still in the registry"; fi
stray=$(find "$drive" -iname '*orbivane*' | sed "s|^$drive/||")
[ -z "$stray" ] || fail "the uninstaller left these behind: $stray"
echo "uninstalled: the folder, the Start-menu entry and the registry's key are gone, nothing named Orbivane is left in C:"
