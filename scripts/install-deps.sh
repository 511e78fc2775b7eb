#!/usr/bin/env bash
# Installs what Orbivane needs from Debian's packages, only where it is missing.
#   install-deps.sh play   build tools, SDL2 with its mixer and image libraries, GL, the soundfont
#   install-deps.sh test   the above, plus GoogleTest, Google Benchmark, clang for the fuzzers,
#                          Xvfb, xdotool and ImageMagick for the tests in a real window
set -euo pipefail
mode=${1:-play}

pkgs=(build-essential cmake pkg-config
      libsdl2-dev libsdl2-mixer-dev libsdl2-image-dev
      libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri
      libfreetype-dev fonts-dejavu-core xfonts-base
      timgm6mb-soundfont)
if [ "$mode" = test ]; then
  pkgs+=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
         xvfb xauth x11-utils xdotool imagemagick gdb openssl)
fi

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
echo "installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
