#!/usr/bin/env bash
# Installs what Orbivane needs from Debian's packages, only where it is missing.
#   install-deps.sh play   build tools, SDL2 with its mixer and image libraries, GL, the soundfont
#   install-deps.sh test   the above, plus GoogleTest, Google Benchmark, clang for the fuzzers,
#                          Xvfb, xdotool and ImageMagick for the tests in a real window
# Says one line per stage and keeps apt's own output in a log, which it names
# only when a stage fails; says nothing at all when everything is there.
# Runs as root, or through sudo for anyone else.
set -euo pipefail
mode=${1:-play}

pkgs=(build-essential cmake pkg-config
      libsdl2-dev libsdl2-mixer-dev libsdl2-image-dev
      libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri
      libfreetype-dev fonts-dejavu-core xfonts-base
      timgm6mb-soundfont)
purpose="the game"
if [ "$mode" = test ]; then
  pkgs+=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
         xvfb xauth x11-utils xdotool imagemagick gdb openssl)
  purpose="the game and its tests"
fi

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || {
    echo "install-deps: ${#missing[@]} packages are missing; as root, run: apt-get install ${missing[*]}" >&2
    exit 1
  }
  sudo=sudo
fi

log=$(mktemp "${TMPDIR:-/tmp}/orbivane-install-deps.XXXXXX.log")
echo "packages missing: ${missing[*]}" >"$log"

# stage TEXT COMMAND...: one line for the stage, its time when done; apt's
# output goes to the log, which is named with its last lines on failure.
stage() {
  local text=$1 start=$SECONDS
  shift
  printf '%s... ' "$text"
  echo "=== $text: $*" >>"$log"
  if "$@" >>"$log" 2>&1 </dev/null; then
    echo "done in $((SECONDS - start)) s"
  else
    echo "FAILED after $((SECONDS - start)) s"
    echo "install-deps: apt's output is in $log; its last lines:" >&2
    tail -n 15 "$log" >&2
    exit 1
  fi
}

stage "updating the package lists" $sudo apt-get update
count="${#missing[@]} packages"
[ ${#missing[@]} -eq 1 ] && count="1 package"
stage "installing $count for $purpose" \
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
rm -f "$log"
