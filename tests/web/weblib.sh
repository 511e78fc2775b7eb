# What the web tests share: where the build is, and a skip with one line
# where it cannot be had. Sourced by each test's script.
#   WEB_GAME      build-web/game/ of scripts/web.sh
#   WEB_DIST      dist/orbivane-web/, the page's folder
#   WEB_REQUIRED  1 when the test command has just built them: missing is a failure
set -u
: "${WEB_GAME:?the web build's game folder}" "${WEB_DIST:?the page's folder}"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# skip TEXT: the test cannot run here, said in one line (status 77, a skip
# to CTest); a failure where the test command built the page just before,
# unless emscripten itself cannot be had.
skip() {
  if [ "${WEB_REQUIRED:-0}" = 1 ] && command -v emcc >/dev/null; then fail "$*"; fi
  echo "SKIPPED: $*"
  exit 77
}
# notool TOOL: a tool the test needs cannot be had here: always a skip.
notool() {
  echo "SKIPPED: no $1 here, which the web tests need"
  exit 77
}

# pageready NPMFOLDER: what a test of the page in headless Chromium needs,
# chromium, the page and puppeteer-core installed in NPMFOLDER, or a skip;
# exports CHROMIUM and NODE_PATH for the test's script.
pageready() {
  CHROMIUM=${CHROMIUM:-$(command -v chromium || true)}
  [ -n "$CHROMIUM" ] || notool chromium
  [ -f "$WEB_DIST/index.html" ] && [ -f "$WEB_DIST/orbivane.wasm" ] ||
    skip "no page in $WEB_DIST (scripts/web.sh makes it)"
  [ -d "$1/node_modules/puppeteer-core" ] || skip "puppeteer-core is not installed in $1"
  export CHROMIUM NODE_PATH=$1/node_modules
}

command -v node >/dev/null || notool node
