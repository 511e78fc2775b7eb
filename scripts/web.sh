#!/usr/bin/env bash
# Builds Orbivane for the browser (WebAssembly through Debian's emscripten):
#   bash scripts/web.sh          dist/orbivane-web/ (the page, its script, the
#                                wasm and the game's files) and
#                                dist/orbivane-<version>-web.zip, the page at its root
#   bash scripts/web.sh --serve  the same, then serves dist/orbivane-web/ on
#                                127.0.0.1 and prints the address (Ctrl+C ends it)
# On the way:
#   - it installs what is missing, as root or through sudo: emscripten, node and
#     npm, zip, and, while SDL2 is not built yet, dpkg-dev and an entry of
#     Debian's source packages; with --deps-for-tests chromium too, for the tests
#     of the page; the native build's needs come from scripts/install-deps.sh;
#   - it builds SDL2 for emscripten once, from Debian's own source of libsdl2,
#     into the cache beside the Windows one:
#       ${ORBIVANE_WINDOWS_CACHE:-${XDG_CACHE_HOME:-~/.cache}/orbivane}/sdl2-<version>-wasm32-emscripten/
#     and reuses it later; a build cut short (no stamp, written last) is built again;
#   - it builds soundgen, icongen and sfcut for this machine in build-web/host/
#     (the explosion's synthesiser, the page's icons and the cutter of the
#     music's soundfont, which the build runs), then the game with emcmake in
#     build-web/game/: the page's build, and one for node that the tests
#     replay recordings with.
# The page needs no cross-origin isolation, so no threads: it runs from any
# static host, or from the zip unpacked anywhere. One line per stage with its
# time; the tools' output goes to build-web/web.log, named with its last
# lines when a stage fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
begun=$SECONDS

serve=0
deps_for_tests=0
deps_only=0
for arg in "$@"; do
  case $arg in
    --serve) serve=1 ;;
    --deps-for-tests) deps_for_tests=1 ;;
    --deps-only) deps_only=1 ;;
    -h | --help) sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "$0"; exit 0 ;;
    *) echo "usage: web.sh [--serve] [--deps-for-tests] [--deps-only]" >&2; exit 2 ;;
  esac
done

target=wasm32-emscripten
jobs=2
tool=web
out=$root/build-web
log=$out/web.log
# shellcheck source=scripts/sdl2-debian.sh
. "$root/scripts/sdl2-debian.sh"
host=$out/host
game=$out/game
dist=$root/dist
folder=$dist/orbivane-web

version=$(sed -n 's/^project(orbivane VERSION \([0-9][0-9.]*\)[ )].*/\1/p' "$root/CMakeLists.txt")
if [ -z "$version" ] || [ "$(printf '%s\n' "$version" | wc -l)" -ne 1 ]; then
  fail "found no single 'project(orbivane VERSION x.y.z' in $root/CMakeLists.txt"
fi
zip=$dist/orbivane-$version-web.zip

mkdir -p "$out"
: >"$log"

# --- What is needed from Debian ---------------------------------------------

bash "$root/scripts/install-deps.sh" play
needs=(emscripten zip cmake pkg-config python3)
# node and npm may come from elsewhere than Debian (NodeSource's nodejs
# carries its own npm, which Debian's npm conflicts with): asked for by
# package only where the command is missing.
command -v node >/dev/null || needs+=(nodejs)
command -v npm >/dev/null || needs+=(npm)
[ $deps_for_tests -eq 1 ] && needs+=(chromium)
install_missing "$sdl_stamp" "${needs[@]}"
[ $deps_only -eq 1 ] && { echo "web: everything needed is installed"; exit 0; }

# emscripten's minifier, run at -O2, finds its node modules only here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# --- SDL2 for emscripten, built once -----------------------------------------

lock_sdl_cache "$sdl_key"
# The static library alone, without threads: a page without cross-origin
# isolation has none. emscripten's own -sUSE_SDL=2 would download its port.
configure_sdl() {
  emcmake cmake -S "$sdl_source" -B "$sdl_work/build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$sdl_prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF \
    -DSDL2_DISABLE_UNINSTALL=ON -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
}
if [ -f "$sdl_stamp" ]; then
  echo "web: SDL2 $sdl_version for emscripten: reusing $sdl_prefix"
else
  sdl_begun=$SECONDS
  [ -d "$sdl_prefix" ] && echo "web: $sdl_prefix has no stamp (a build cut short): building it again"
  stage "fetching Debian's source of libsdl2 $sdl_version" fetch_sdl "$sdl_prefix" "$sdl_work"
  find_sdl_source "$sdl_work"
  stage "configuring SDL2 for emscripten" configure_sdl
  stage "building SDL2 for emscripten ($jobs jobs)" cmake --build "$sdl_work/build" -j"$jobs"
  stage "installing SDL2 into ${sdl_prefix/#"$HOME"/\~}" cmake --install "$sdl_work/build"
  [ -f "$sdl_prefix/lib/libSDL2.a" ] && [ -f "$sdl_prefix/include/SDL2/SDL.h" ] ||
    fail "SDL2's install put no lib/libSDL2.a and include/SDL2/SDL.h into $sdl_prefix"
  write_sdl_stamp "$sdl_prefix" "$sdl_work" "$target" "$(emcc --version | head -n 1)"
  echo "web: SDL2 for emscripten built in $((SECONDS - sdl_begun)) s"
fi
unlock_sdl_cache

# --- The game -----------------------------------------------------------------

release_epoch

host_soundgen "$host"
stage "building icongen and sfcut, for the page's icons and its soundfont" \
  cmake --build "$host" --target icongen sfcut -j"$jobs"
sfcut=$host/tools/sfcut/sfcut
[ -x "$sfcut" ] || fail "the build of sfcut left no $sfcut"

stage "configuring the game for the browser in build-web/game/" \
  emcmake cmake -S "$root" -B "$game" -DCMAKE_BUILD_TYPE=Release -DORBIVANE_WEB_SDL2="$sdl_prefix" \
    -DORBIVANE_TOOLS=OFF -DORBIVANE_TESTS=OFF -DORBIVANE_BENCH=OFF -DORBIVANE_HOST_SOUNDGEN="$soundgen" \
    -DORBIVANE_HOST_ICONGEN="$host/tools/icongen/icongen" \
    -DORBIVANE_HOST_SFCUT="$sfcut"
stage "building the game for the browser ($jobs jobs)" cmake --build "$game" -j"$jobs"
install_page() {
  rm -rf "$folder"
  cmake --install "$game" --prefix "$folder"
  bash "$root/platform/web/page/writeworker.sh" "$folder" "$version"
}
stage "writing dist/orbivane-web/" install_page
for f in index.html orbivane.js orbivane.wasm orbivane.data sw.js; do
  [ -s "$folder/$f" ] || fail "dist/orbivane-web/ has no $f"
done

make_zip() {
  local name
  name=$(basename "$zip")
  find "$folder" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  rm -f "$out/$name"
  # The page at the zip's root, sorted, without owners and access times.
  (cd "$folder" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort | TZ=UTC zip -X -9 -q "$out/$name" -@)
  mv "$out/$name" "$zip"
}
stage "writing dist/$(basename "$zip")" make_zip

for f in "$folder/orbivane.wasm" "$folder/orbivane.js" "$folder/orbivane.data" "$zip"; do
  echo "web: wrote ${f#"$root"/} ($(du -k "$f" | cut -f1) KB)"
done
echo "web: all in $((SECONDS - begun)) s"

if [ $serve -eq 1 ]; then
  # A free port, picked by the system and handed to the server.
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  echo "web: serving dist/orbivane-web/ at http://127.0.0.1:$port/ (Ctrl+C ends it)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$folder"
fi
