#!/usr/bin/env bash
# The renderer test: the page's renderer against the desktop's GL, screen by
# screen. Builds the test's page with emscripten, draws the reference
# pictures with Mesa under Xvfb, then has headless Chromium draw the page's,
# once on Mesa's llvmpipe behind ANGLE and once on its own SwiftShader.
#   run.sh REFERENCEHARNESS RECORDING SOURCE BUILDFOLDER ASSETS
set -uo pipefail
harness=$1 recording=$2 source=$3 build=$4 assets=$5
here=$source/tests/web/renderer

for tool in emcc emcmake chromium node npm; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "web_renderer: skipped: $tool is not installed (scripts/web.sh installs emscripten and chromium)"
    exit 77
  fi
done

# Each step's tool output goes to a log of its own, shown only on a failure.
step() {
  local what=$1 log=$2
  shift 2
  echo "$what"
  if ! "$@" >"$log" 2>&1; then
    echo "FAILED: $what; its last lines (all in $log):"
    tail -n 30 "$log"
    exit 2
  fi
}

# emscripten's minifier finds its modules among Debian's node packages.
export NODE_PATH=/usr/share/nodejs
step "building the test's page with emscripten" "$build/page-build.log" \
  bash -c "emcmake cmake -S '$here' -B '$build/page' -DCMAKE_BUILD_TYPE=Release && cmake --build '$build/page' -j4"

# The pinned puppeteer-core, installed beside the script that uses it.
node=$build/node
mkdir -p "$node"
cp "$here/package.json" "$here/package-lock.json" "$here/compare.mjs" "$node/"
if ! cmp -s "$here/package-lock.json" "$node/node_modules/.package-lock.json.installed" 2>/dev/null; then
  step "installing puppeteer-core as pinned" "$build/npm.log" \
    bash -c "cd '$node' && npm ci --no-audit --no-fund --ignore-scripts"
  cp "$here/package-lock.json" "$node/node_modules/.package-lock.json.installed"
fi

rm -rf "$build/reference" "$build/pictures"
mkdir -p "$build/reference"
step "drawing the desktop's pictures with Mesa under Xvfb" "$build/reference.log" \
  bash -c "cd '$assets' && bash '$source/tests/support/with-xvfb.sh' '$harness' '$build/reference' '$recording'"

# What the desktop's GL is: its depth and sub-pixel bits beside the page's.
grep '^drew ' "$build/reference.log" | sed "s/^/the desktop's GL: /"

echo "drawing the page's pictures in headless Chromium and comparing"
node "$node/compare.mjs" "$(command -v chromium)" "$build/page/page.html" "$build/reference" "$build/pictures"
