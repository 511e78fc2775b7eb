#!/usr/bin/env bash
# Installs what the game needs, builds it and starts it in its assets folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" play
cmake -S "$root" -B "$root/build-play" -DCMAKE_BUILD_TYPE=Release -DORBIVANE_TESTS=OFF -DORBIVANE_BENCH=OFF >/dev/null
cmake --build "$root/build-play" -j"$(nproc)" --target orbivane
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Orbivane is built (build-play/shell/orbivane), but there is no display to show it on." >&2
  echo "Run this command again from a desktop session." >&2
  exit 1
fi
cd "$root/assets"
exec "$root/build-play/shell/orbivane"
