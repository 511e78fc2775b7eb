# The page in headless Chromium (page.js): loads with no error, shows the
# menu's first frame, and takes Enter, Escape, P and the arrows as the game.
#   page.sh NPMFOLDER
source "$(dirname "$0")/weblib.sh"
npmfolder=${1:?where the npm packages of the tests are}
chromium=${CHROMIUM:-$(command -v chromium || true)}
[ -n "$chromium" ] || notool chromium
[ -f "$WEB_DIST/index.html" ] && [ -f "$WEB_DIST/orbivane.wasm" ] ||
  skip "no page in $WEB_DIST (scripts/web.sh makes it)"
[ -d "$npmfolder/node_modules/puppeteer-core" ] || skip "puppeteer-core is not installed in $npmfolder"
CHROMIUM=$chromium NODE_PATH=$npmfolder/node_modules timeout 120 node "$(dirname "$0")/page.js" "$WEB_DIST"
