#!/usr/bin/env bash
# Builds Orbivane for 64-bit Windows, cross-compiled on Debian 12 with mingw-w64:
#   bash scripts/windows.sh                   the zip and the installer, in dist/
#   bash scripts/windows.sh --deps-for-tests  the same, with what running them here
#                                             takes installed first: wine (64-bit), Xvfb
#   bash scripts/windows.sh --deps-only       installs what it needs and builds nothing
#                                             (with --deps-for-tests: the tests' too)
# It writes
#   dist/orbivane-<version>-windows-x64.zip        one folder, orbivane-<version>-windows-x64/,
#                                                  the game that runs where it is unpacked
#   dist/orbivane-<version>-windows-x64-setup.exe  the installer made from shell/orbivane.nsi:
#                                                  into Program Files\Orbivane, a Start-menu
#                                                  entry, an uninstaller; /S for silent
# On the way:
#   - it installs what is missing, as root or through sudo: the mingw-w64 compilers,
#     NSIS, zip, and, while SDL2 is not built yet, dpkg-dev and an entry of
#     Debian's source packages (/etc/apt/sources.list.d/orbivane-deb-src.sources);
#     the native build's needs come from scripts/install-deps.sh;
#   - it builds SDL2 for Windows once, from Debian's own source of libsdl2 at the
#     version Debian 12 ships, into a cache outside the clone:
#       ${ORBIVANE_WINDOWS_CACHE:-${XDG_CACHE_HOME:-~/.cache}/orbivane}/sdl2-<version>-x86_64-w64-mingw32/
#     (a few minutes); later runs reuse it, and one whose build was cut short
#     (no stamp file, written last) is built again;
#   - it builds soundgen for this machine in build-windows/host/: the game's build
#     runs it to make the explosion sound, and the Windows one does not run here;
#   - it cross-builds the game in build-windows/game/ and installs it into
#     build-windows/stage/orbivane-<version>-windows-x64/, which the zip and the
#     installer are made of.
# Run again, it reuses the cache and the build folders. Every build takes two jobs
# at most. One line per stage with its time; the tools' output goes to
# build-windows/windows.log, named with its last lines when a stage fails. The
# zip and the installer hold every file with one time, the last commit's (or
# SOURCE_DATE_EPOCH), so that two runs on the same sources give the same zip.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
begun=$SECONDS

deps_for_tests=0
deps_only=0
for arg in "$@"; do
  case $arg in
    --deps-for-tests) deps_for_tests=1 ;;
    --deps-only) deps_only=1 ;;
    -h | --help) sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "$0"; exit 0 ;;
    *) echo "usage: windows.sh [--deps-for-tests] [--deps-only]" >&2; exit 2 ;;
  esac
done

target=x86_64-w64-mingw32
toolchain=$root/scripts/mingw-w64-x86_64.cmake
jobs=2
tool=windows
out=$root/build-windows
log=$out/windows.log
# shellcheck source=scripts/sdl2-debian.sh
. "$root/scripts/sdl2-debian.sh"
host=$out/host
game=$out/game
dist=$root/dist

version=$(sed -n 's/^project(orbivane VERSION \([0-9][0-9.]*\)[ )].*/\1/p' "$root/CMakeLists.txt")
if [ -z "$version" ] || [ "$(printf '%s\n' "$version" | wc -l)" -ne 1 ]; then
  echo "windows: found no single 'project(orbivane VERSION x.y.z' in $root/CMakeLists.txt" >&2
  exit 1
fi
name=orbivane-$version-windows-x64
stage_dir=$out/stage/$name
zip=$dist/$name.zip
setup=$dist/$name-setup.exe

mkdir -p "$out"
: >"$log"
# --- What is needed from Debian ---------------------------------------------

# The native build's needs (compiler, CMake, SDL2 and FluidSynth's headers for
# configuring this tree): the project's own list.
bash "$root/scripts/install-deps.sh" play

needs=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools nsis zip cmake pkg-config)
[ $deps_for_tests -eq 1 ] && needs+=(wine wine64 xvfb xauth)
install_missing "$sdl_stamp" "${needs[@]}"
[ $deps_only -eq 1 ] && { echo "windows: everything needed is installed"; exit 0; }

# --- SDL2 for Windows, built once --------------------------------------------

lock_sdl_cache "$sdl_key"

# The library alone, as one DLL (with the static SDL2main that sdl2.pc names):
# no test programs, no static library. The time of its build is left out of
# the DLL's header (--no-insert-timestamp).
configure_sdl() {
  cmake -S "$sdl_source" -B "$sdl_work/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$sdl_prefix" \
    -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DSDL_TESTS=OFF -DSDL2_DISABLE_UNINSTALL=ON \
    -DCMAKE_SHARED_LINKER_FLAGS=-Wl,--no-insert-timestamp
}
if [ -f "$sdl_stamp" ]; then
  echo "windows: SDL2 $sdl_version for Windows: reusing $sdl_prefix"
else
  sdl_begun=$SECONDS
  [ -d "$sdl_prefix" ] && echo "windows: $sdl_prefix has no stamp (a build cut short): building it again"
  stage "fetching Debian's source of libsdl2 $sdl_version" fetch_sdl "$sdl_prefix" "$sdl_work"
  find_sdl_source "$sdl_work"
  stage "configuring SDL2 for Windows" configure_sdl
  stage "building SDL2 for Windows ($jobs jobs)" cmake --build "$sdl_work/build" -j"$jobs"
  stage "installing SDL2 into ${sdl_prefix/#"$HOME"/\~}" cmake --install "$sdl_work/build" --strip
  # What the game's configure asks pkg-config, asked as it will be.
  pc() { PKG_CONFIG_LIBDIR=$sdl_prefix/lib/pkgconfig PKG_CONFIG_PATH="" PKG_CONFIG_SYSROOT_DIR="" pkg-config "$@" sdl2; }
  [ "$(pc --modversion 2>/dev/null)" = "$sdl_upstream" ] ||
    fail "pkg-config reads no sdl2 $sdl_upstream from $sdl_prefix/lib/pkgconfig"
  [ "$(pc --variable=prefix)" = "$sdl_prefix" ] ||
    fail "$sdl_prefix/lib/pkgconfig/sdl2.pc names the prefix $(pc --variable=prefix), not its own folder"
  [[ " $(pc --libs) " == *" -L$sdl_prefix/lib "* ]] ||
    fail "$sdl_prefix/lib/pkgconfig/sdl2.pc does not link from $sdl_prefix/lib: $(pc --libs)"
  [ -f "$sdl_prefix/bin/SDL2.dll" ] || fail "SDL2's install put no bin/SDL2.dll into $sdl_prefix"
  write_sdl_stamp "$sdl_prefix" "$sdl_work" "$target" "$("$target-gcc-posix" --version | head -n 1)"
  echo "windows: SDL2 for Windows built in $((SECONDS - sdl_begun)) s"
fi
unlock_sdl_cache

# --- The game ------------------------------------------------------------------

# One time for everything made from here on, the last commit's: the linker
# and strip write it into the program's header instead of the time of the
# build, and the zip and the installer give it to every file, so that they
# come out the same from the same sources.
release_epoch

host_soundgen "$host"

stage "configuring the game for Windows in build-windows/game/" \
  cmake -S "$root" -B "$game" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$sdl_prefix" -DORBIVANE_TOOLS=OFF -DORBIVANE_TESTS=OFF -DORBIVANE_BENCH=OFF \
    -DORBIVANE_HOST_SOUNDGEN="$soundgen"
stage "building the game for Windows ($jobs jobs)" cmake --build "$game" -j"$jobs"
install_game() {
  rm -rf "$out/stage"
  cmake --install "$game" --prefix "$stage_dir" --strip
}
stage "installing it into build-windows/stage/$name/" install_game

# Every DLL the programs in the folder load comes with them, but Windows' own:
# a missing compiler runtime (libstdc++, libgcc, winpthread) or SDL2.dll
# stops the game before its first line.
check_dlls() {
  local f dll missing=0
  [ -f "$stage_dir/orbivane.exe" ] || { echo "no orbivane.exe at the top of $stage_dir"; return 1; }
  while IFS= read -r -d '' f; do
    while read -r dll; do
      [ -n "$dll" ] || continue
      if [ -z "$(find "$(dirname "$f")" -maxdepth 1 -iname "$dll" -print -quit)" ] &&
        [[ ${dll,,} == lib*.dll || ${dll,,} == sdl2*.dll ]]; then
        echo "${f#"$stage_dir"/} loads $dll, which is not beside it"
        missing=1
      fi
    done < <("$target-objdump" -p "$f" | sed -n 's/^[[:space:]]*DLL Name: //p')
  done < <(find "$stage_dir" -type f \( -iname '*.exe' -o -iname '*.dll' \) -print0)
  return $missing
}
stage "checking that each DLL the game loads is in the folder" check_dlls

make_zip() {
  find "$stage_dir" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  rm -f "$out/$name.zip"
  # Sorted, without the extra fields that hold owners and access times; the
  # times zip writes are local ones, here UTC.
  (cd "$out/stage" && find "$name" | LC_ALL=C sort | TZ=UTC zip -X -9 -q "$out/$name.zip" -@)
  mkdir -p "$dist"
  mv "$out/$name.zip" "$zip"
}
stage "writing dist/$name.zip" make_zip

# The installer's list of files, made from the staged folder: it installs
# these, and its uninstaller removes these and the folders they are in, so
# that files of the player's own in the install folder stay. The paths are
# the folder's own: makensis runs in it.
write_filelist() {
  local list=$1 rel dir previous="" i
  local files=() dirs=()
  while IFS= read -r rel; do
    # What Windows refuses in a name, and NSIS's $ (which File takes as it is
    # and Delete as the start of a variable).
    case $rel in
      *[\<\>:\"\|?*\\\$]*) echo "$rel: a name the installer cannot carry"; return 1 ;;
    esac
    if [ -d "$stage_dir/$rel" ]; then
      dirs+=("$rel")
    elif [ "${rel,,}" = uninstall.exe ]; then
      echo "the game's files hold an uninstall.exe, the name of the uninstaller"
      return 1
    else
      files+=("$rel")
    fi
  done < <(cd "$stage_dir" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort)
  [ ${#files[@]} -gt 0 ] || { echo "$stage_dir holds no files"; return 1; }
  # win PATH: the path with Windows' separators.
  win() { printf '%s' "${1//\//\\}"; }
  {
    echo "; The files the installer installs and its uninstaller removes, made by"
    echo "; scripts/windows.sh from the installed game's folder."
    echo "!macro ORBIVANE_INSTALL_FILES"
    for rel in "${files[@]}"; do
      dir=$(dirname "$rel")
      if [ "$dir" != "$previous" ]; then
        if [ "$dir" = . ]; then
          echo '  SetOutPath "$INSTDIR"'
        else
          echo "  SetOutPath \"\$INSTDIR\\$(win "$dir")\""
        fi
        previous=$dir
      fi
      echo "  File \"$rel\""
    done
    echo '  SetOutPath "$INSTDIR"'
    echo "!macroend"
    echo "!macro ORBIVANE_REMOVE_FILES"
    for rel in "${files[@]}"; do
      echo "  Delete \"\$INSTDIR\\$(win "$rel")\""
    done
    # The deepest first; RMDir removes a folder only when it is empty.
    for ((i = ${#dirs[@]} - 1; i >= 0; i--)); do
      echo "  RMDir \"\$INSTDIR\\$(win "${dirs[i]}")\""
    done
    echo "!macroend"
  } >"$list"
}
make_setup() {
  local list=$out/installer-files.nsh size
  write_filelist "$list"
  size=$(du -sk --apparent-size "$stage_dir" | cut -f1)
  rm -f "$out/$name-setup.exe"
  cd "$stage_dir"
  makensis -V2 -NOCD -INPUTCHARSET UTF8 \
    -DVERSION="$version" -DFILELIST="$list" -DSIZE_KB="$size" \
    -DSOURCES="$root" -DOUTFILE="$out/$name-setup.exe" "$root/shell/orbivane.nsi"
  mkdir -p "$dist"
  mv "$out/$name-setup.exe" "$setup"
}
stage "writing dist/$name-setup.exe with NSIS" make_setup

for f in "$zip" "$setup"; do
  echo "windows: wrote ${f#"$root"/} ($(du -k "$f" | cut -f1) KB)"
done
echo "windows: all in $((SECONDS - begun)) s"
