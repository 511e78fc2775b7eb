# What the builds for other platforms share, sourced by scripts/windows.sh
# and scripts/web.sh: a line per stage with its time, installing what is
# missing from Debian, and SDL2 built once from Debian's own source of
# libsdl2 into a cache outside the clone, under a lock, with a stamp written
# last; then the release's one time and soundgen built for this machine.
# The sourcing script sets `tool` (the word its lines begin with), `log`
# (where the tools' output goes), `root`, `jobs` and `target` (the system
# SDL2 is built for) first.

# SDL2 as Debian 12 ships it, built from Debian's source package of that version.
sdl_version=2.26.5+dfsg-1
sdl_upstream=${sdl_version%%+*}
cache_root=${ORBIVANE_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orbivane}
mkdir -p "$cache_root"
cache_root=$(cd "$cache_root" && pwd)
sources_entry=/etc/apt/sources.list.d/orbivane-deb-src.sources
# SDL2 for the sourcing script's `target`: where it is installed, the stamp
# that marks it whole, and the folder it is built in.
sdl_key=sdl2-$sdl_version-$target
sdl_prefix=$cache_root/$sdl_key
sdl_stamp=$sdl_prefix/orbivane-cache.stamp
sdl_work=$cache_root/$sdl_key.work

# stage TEXT COMMAND...: one line for the stage with its time. The command
# runs in a subshell of its own under set -e, so that a shell function stops
# at its first failing command as the script does (set -e holds nowhere in
# an if's test, nor in what it calls).
stage() {
  local text=$1 start=$SECONDS status
  shift
  printf '%s: %s... ' "$tool" "$text"
  echo "=== $text: $*" >>"$log"
  set +e
  (set -e; "$@") >>"$log" 2>&1 </dev/null
  status=$?
  set -e
  if [ $status -eq 0 ]; then
    echo "done in $((SECONDS - start)) s"
  else
    echo "FAILED after $((SECONDS - start)) s"
    echo "$tool: the tools' output is in $log; its last lines:" >&2
    tail -n 30 "$log" >&2
    exit 1
  fi
}
# fail TEXT: stops with a line of its own.
fail() {
  echo "$tool: $*" >&2
  exit 1
}

# Debian's source of SDL2 at our version.
has_sdl_source() {
  apt-cache showsrc --only-source libsdl2 2>/dev/null | grep -qx "Version: $sdl_version"
}

# install_missing STAMP PACKAGE...: installs the packages that are not
# installed, as root or through sudo, and while the SDL2 cache whose stamp
# is STAMP is not built, Debian's source packages with them.
install_missing() {
  local stamp=$1 p installed sudo="" need_source=0
  shift
  local needs=("$@") missing=()
  [ -f "$stamp" ] || needs+=(dpkg-dev)
  command -v dpkg-query >/dev/null && command -v apt-get >/dev/null ||
    fail "this builds on Debian (or a system of its family) with apt; it needs: ${needs[*]}"
  installed=" $(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${needs[@]}" 2>/dev/null |
    awk '$1 == "ii" {printf "%s ", $2}' || true) "
  for p in "${needs[@]}"; do
    [[ $installed == *" $p "* ]] || missing+=("$p")
  done
  if [ ! -f "$stamp" ] && ! has_sdl_source; then need_source=1; fi
  [ ${#missing[@]} -gt 0 ] || [ $need_source -eq 1 ] || return 0
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      local what=${missing[*]}
      [ $need_source -eq 1 ] && what+="${what:+, }the entry of Debian's source packages"
      fail "missing: $what; there is no sudo here, so run this again as root"
    fi
    sudo=sudo
  fi
  # Debian's source packages, for bookworm's main alone: the libsdl2 we build.
  add_source_entry() {
    printf '%s\n' "# Debian's source packages: Orbivane's scripts build SDL2 for Windows" \
      "# and for the browser from Debian's own source of libsdl2." \
      "Types: deb-src" "URIs: http://deb.debian.org/debian" "Suites: bookworm" "Components: main" \
      "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" | $sudo tee "$sources_entry" >/dev/null
  }
  if [ $need_source -eq 1 ] && [ ! -f "$sources_entry" ]; then
    stage "adding Debian's source packages to apt ($sources_entry)" add_source_entry
  fi
  stage "updating the package lists" $sudo apt-get update
  if [ ${#missing[@]} -gt 0 ]; then
    local count="${#missing[@]} packages"
    [ ${#missing[@]} -eq 1 ] && count="1 package"
    stage "installing $count (${missing[*]})" \
      $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
  fi
  if [ $need_source -eq 1 ] && ! has_sdl_source; then
    fail "apt's sources hold no libsdl2 $sdl_version, which is built here (apt-cache showsrc libsdl2)"
  fi
}

# lock_sdl_cache KEY: one build of a cache at a time; another run waits for
# it, then reuses it. The lock is held on descriptor 9 until unlock_sdl_cache.
lock_sdl_cache() {
  exec 9>"$cache_root/$1.lock"
  if ! flock -n 9; then
    echo "$tool: another run is building SDL2 into $cache_root/$1; waiting for it (an hour at most)"
    flock -w 3600 9 || fail "SDL2's cache is still locked by another run after an hour: $cache_root/$1.lock"
  fi
}
unlock_sdl_cache() { exec 9>&-; }

# fetch_sdl PREFIX WORK: Debian's source, unpacked afresh into WORK, the
# cache's old PREFIX removed; sets sdl_source to the unpacked tree.
fetch_sdl() {
  rm -rf "$1" "$2"
  mkdir -p "$2"
  (cd "$2" && apt-get source --only-source "libsdl2=$sdl_version")
}
find_sdl_source() {
  sdl_source=$(dirname "$(compgen -G "$1/libsdl2-*/CMakeLists.txt" | head -n 1)")
  [ -f "$sdl_source/CMakeLists.txt" ] || fail "apt-get source unpacked no libsdl2-*/ into $1"
}

# write_sdl_stamp PREFIX WORK WHAT COMPILER: the stamp, written last, and the
# work folder taken away.
write_sdl_stamp() {
  {
    echo "SDL2 for $3, built from Debian's libsdl2 $sdl_version"
    echo "with $4"
    echo "on $(date -u '+%Y-%m-%d %H:%M:%S UTC')"
  } >"$1/orbivane-cache.stamp.new"
  mv "$1/orbivane-cache.stamp.new" "$1/orbivane-cache.stamp"
  rm -rf "$2"
}

# release_epoch: one time for everything a build makes from here on, the
# last commit's (or SOURCE_DATE_EPOCH's when given), exported as
# SOURCE_DATE_EPOCH, so that the same sources give the same packages.
release_epoch() {
  if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)
  fi
  export SOURCE_DATE_EPOCH
}

# host_soundgen FOLDER: builds soundgen for this machine in FOLDER (the
# explosion is synthesised at build time on the build machine, never on the
# platform built for) and sets `soundgen` to the program.
host_soundgen() {
  stage "configuring soundgen for this machine in ${1#"$root"/}/" \
    cmake -S "$root" -B "$1" -DCMAKE_BUILD_TYPE=Release \
      -DORBIVANE_TOOLS=OFF -DORBIVANE_TESTS=OFF -DORBIVANE_BENCH=OFF
  stage "building soundgen" cmake --build "$1" --target soundgen -j"$jobs"
  soundgen=$1/tools/soundgen/soundgen
  [ -x "$soundgen" ] || fail "the build of soundgen left no $soundgen"
}
