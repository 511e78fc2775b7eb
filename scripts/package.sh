#!/usr/bin/env bash
# Builds Orbivane's Debian package:
#   bash scripts/package.sh [--build FOLDER] [--dist FOLDER]
# A release build in build-package/ (or the --build folder), with Debian's
# hardening flags, laid out as Debian lays out games (the command in
# /usr/games, the program in /usr/lib/games/orbivane, its files in
# /usr/share/games/orbivane), made into exactly one
# dist/orbivane_<version>_<arch>.deb (or in the --dist folder) by CPack, its
# dependencies computed by dpkg-shlibdeps. The tests' run of it names
# folders inside their build, so that it writes nothing into the sources.
# Installs what it needs first, as the other scripts do. One line per stage;
# the tools' output goes to package.log in the build folder, named with its
# last lines when a stage fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-package
dist=$root/dist
while [ $# -gt 0 ]; do
  case $1 in
    --build | --dist)
      [ $# -ge 2 ] && [ -n "$2" ] || { echo "package: $1 wants a folder" >&2; exit 2; }
      mkdir -p "$2"
      folder=$(cd "$2" && pwd)
      if [ "$1" = --build ]; then build=$folder; else dist=$folder; fi
      shift 2 ;;
    *) echo "package: unknown argument \"$1\"; it takes --build FOLDER and --dist FOLDER" >&2; exit 2 ;;
  esac
done
log=$build/package.log
begun=$SECONDS
# show FOLDER: the folder as the lines name it, from the sources' top when inside them.
show() { case $1 in "$root"/*) echo "${1#"$root"/}" ;; *) echo "$1" ;; esac; }

bash "$root/scripts/install-deps.sh" package

mkdir -p "$build"
: >"$log"
# stage TEXT COMMAND...: one line for the stage with its time.
stage() {
  local text=$1 start=$SECONDS
  shift
  printf 'package: %s... ' "$text"
  echo "=== $text: $*" >>"$log"
  if "$@" >>"$log" 2>&1; then
    echo "done in $((SECONDS - start)) s"
  else
    echo "FAILED after $((SECONDS - start)) s"
    echo "package: the tools' output is in $log; its last lines:" >&2
    tail -n 30 "$log" >&2
    exit 1
  fi
}

# Debian's flags for a hardened program: stack protector, fortified
# functions, read-only relocations bound at start, position independence.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
# No compiler's name in the program (its .comment section), which a
# stripped program carries for nothing.
cflags="$cppflags $(dpkg-buildflags --get CFLAGS) -fno-ident"
cxxflags="$cppflags $(dpkg-buildflags --get CXXFLAGS) -fno-ident"
ldflags=$(dpkg-buildflags --get LDFLAGS)

stage "configuring a release build in $(show "$build")/" \
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
    -DORBIVANE_TOOLS=OFF -DORBIVANE_TESTS=OFF -DORBIVANE_BENCH=OFF -DORBIVANE_FIND_SOURCE_ASSETS=OFF \
    -DORBIVANE_LAUNCHERDIR=games -DORBIVANE_PROGRAMDIR=lib/games/orbivane -DORBIVANE_DATADIR=share/games/orbivane
stage "building the game" cmake --build "$build" -j"$(nproc)"
rm -f "$build"/orbivane_*.deb
stage "making the package with CPack" cpack --config "$build/CPackConfig.cmake" -B "$build" -G DEB

made=("$build"/orbivane_*.deb)
if [ ${#made[@]} -ne 1 ] || [ ! -f "${made[0]}" ]; then
  echo "package: CPack made ${#made[@]} packages in $build, not one" >&2
  exit 1
fi
mkdir -p "$dist"
rm -f "$dist"/orbivane_*.deb
mv "${made[0]}" "$dist/"
deb=$dist/$(basename "${made[0]}")
echo "package: wrote $(show "$deb") ($(du -k "$deb" | cut -f1) KB) in $((SECONDS - begun)) s"
echo "package: depends on $(dpkg-deb -f "$deb" Depends)"
