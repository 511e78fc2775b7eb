# What the staged Windows programs need of the system they run on, read
# from their headers with mingw-w64's objdump (no wine): orbivane.exe
# imports only Windows' own DLLs and SDL2.dll, which stands beside it, and
# SDL2.dll only Windows' own, so that neither needs a compiler's runtime
# (libstdc++, libgcc, winpthread) that a player's Windows does not have. The
# exe is a windowed (GUI) program, so that no console opens beside it, and
# carries the game's icon, assets/ufoicon.ico, and a version resource
# naming Orbivane and the version.
source "$(dirname "$0")/winelib.sh"
need_windows_game
objdump=x86_64-w64-mingw32-objdump
objcopy=x86_64-w64-mingw32-objcopy
command -v "$objdump" >/dev/null && command -v "$objcopy" >/dev/null ||
  fail "no $objdump or $objcopy (binutils-mingw-w64-x86-64, which scripts/windows.sh installs)"
exe=$WINDOWS_STAGE/orbivane.exe
icon=${ORBIVANE_ASSETS}/ufoicon.ico

# The DLLs every Windows has, in its system folder, by the names programs
# import them by (compared without case).
system=(kernel32 user32 gdi32 advapi32 shell32 ole32 oleaut32 msvcrt opengl32 glu32 winmm imm32 setupapi version
        comdlg32 dinput8 dxgi hid uuid winspool ws2_32 shlwapi bcrypt cfgmgr32 dwmapi uxtheme)

# Each program: the DLLs it may import beyond the system's, and those it must.
cases=(
  "orbivane.exe|SDL2.dll|SDL2.dll opengl32.dll"
  "SDL2.dll||"
)
for c in "${cases[@]}"; do
  IFS='|' read -r program beside must <<<"$c"
  mapfile -t dlls < <("$objdump" -p "$WINDOWS_STAGE/$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr -d '\r')
  [ ${#dlls[@]} -gt 0 ] || fail "$program imports no DLL at all: is it a PE program?"
  for dll in "${dlls[@]}"; do
    name=${dll,,}
    case " ${beside,,} " in
      *" $name "*)
        [ -f "$WINDOWS_STAGE/$dll" ] || fail "$program imports $dll, which is not beside it"
        continue ;;
    esac
    [[ " ${system[*]} " == *" ${name%.dll} "* ]] ||
      fail "$program imports $dll, which is not one of Windows' own DLLs${beside:+ nor $beside}"
  done
  for dll in $must; do
    printf '%s\n' "${dlls[@],,}" | grep -qxF "${dll,,}" || fail "$program does not import $dll"
  done
  echo "$program imports ${dlls[*]}"
done

# The compiler's runtimes are linked in, not left to DLLs of their own.
for runtime in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
  "$objdump" -p "$exe" | grep -qiF "DLL Name: $runtime" && fail "orbivane.exe imports $runtime"
  [ ! -e "$WINDOWS_STAGE/$runtime" ] || fail "$runtime lies in the staged folder, which needs none"
done

headers=$("$objdump" -p "$exe")
grep -qE '^Subsystem[[:space:]]+00000002[[:space:]]+\(Windows GUI\)' <<<"$headers" ||
  fail "orbivane.exe is not a windowed (GUI) program: $(grep -E '^Subsystem' <<<"$headers")"
echo "orbivane.exe: $(grep -E '^Subsystem' <<<"$headers" | tr -s '\t ' ' ')"

# The resources: the types at the top of the resource directory (3 an icon,
# 14 a group of icons, 16 a version), and where each one's first leaf lies.
# leaf TYPE: "address size" of the first resource of that type.
leaf() {
  awk -v want="$(printf '0x%06x' "$1")" '
    /^[0-9a-f]+   Entry: ID: / { intype = ($4 == want ",") }
    intype && /Leaf: Addr:/ { gsub(",", ""); print $4, $6; exit }' <<<"$headers"
}
# The section's address in the image, which the leaves' addresses count from.
rsrc=$(awk '/^Entry 2 .* Resource Directory/ { print "0x" $3 }' <<<"$headers")
[ -n "$rsrc" ] || fail "orbivane.exe has no resource section"
"$objcopy" -O binary --only-section=.rsrc "$exe" "$LOGDIR/rsrc.bin" || fail "objcopy could not read the resource section"
# piece ADDRESS SIZE: the bytes of the resource section at that address.
piece() { tail -c +$(($1 - rsrc + 1)) "$LOGDIR/rsrc.bin" | head -c $(($2)); }
for type in 3 14 16; do
  [ -n "$(leaf $type)" ] || fail "orbivane.exe has no resource of type $type (3 icon, 14 icon group, 16 version)"
done
# The icon: the one picture of ufoicon.ico, as its directory places it.
read -r count < <(od -An -tu2 -j4 -N2 "$icon")
read -r isize ioffset < <(od -An -tu4 -j14 -N8 "$icon")
[ "$count" -eq 1 ] || fail "ufoicon.ico holds $count pictures; this test reads its one"
read -r addr size <<<"$(leaf 3)"
cmp -s <(piece "$addr" "$size") <(tail -c +$((ioffset + 1)) "$icon" | head -c "$isize") ||
  fail "orbivane.exe's icon is not the picture of assets/ufoicon.ico ($((size)) bytes against $isize)"
echo "orbivane.exe's icon: the picture of assets/ufoicon.ico, $isize bytes"
# The version: its strings are UTF-16, each name followed by its value.
read -r addr size <<<"$(leaf 16)"
strings=$(piece "$addr" "$size" | iconv -f UTF-16LE -t UTF-8 2>/dev/null | tr '\0' '\n')
field() { grep -a -A3 "$1\$" <<<"$strings" | grep -a -m1 -vE "^\$|$1\$"; }
for f in "ProductName Orbivane" "ProductVersion $WINDOWS_VERSION" "FileVersion $WINDOWS_VERSION" "OriginalFilename orbivane.exe"; do
  read -r name want <<<"$f"
  [ "$(field "$name")" = "$want" ] || fail "orbivane.exe's version resource gives $name '$(field "$name")', not '$want'"
done
echo "orbivane.exe's version resource: $(field ProductName) $(field ProductVersion), file version $(field FileVersion)"
