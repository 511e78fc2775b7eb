#!/usr/bin/env bash
# Builds Orbivane's Debian package:
#   bash scripts/package.sh
# A release build in build-package/, with Debian's hardening flags, laid out
# as Debian lays out games (the command in /usr/games, the program in
# /usr/lib/games/orbivane, its files in /usr/share/games/orbivane), made into
# exactly one dist/orbivane_<version>_<arch>.deb by CPack, its dependencies
# computed by dpkg-shlibdeps. Installs what it needs first, as the other
# scripts do. One line per stage; the tools' output goes to
# build-package/package.log, named with its last lines when a stage fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-package
dist=$root/dist
log=$build/package.log
begun=$SECONDS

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

stage "configuring a release build in build-package/" \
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
echo "package: wrote ${deb#"$root"/} ($(du -k "$deb" | cut -f1) KB) in $((SECONDS - begun)) s"
echo "package: depends on $(dpkg-deb -f "$deb" Depends)"
