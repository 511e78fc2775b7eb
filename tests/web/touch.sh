# The page on a phone, its fullscreen and sound buttons, and its offline
# start, in headless Chromium (touch.js):
#   touch.sh NPMFOLDER touch WIDTH HEIGHT  a touch screen of that size
#   touch.sh NPMFOLDER firsttouch          a touch screen with a fine pointer, up to its first touch
#   touch.sh NPMFOLDER buttons             fullscreen and sound, by button and by key
#   touch.sh NPMFOLDER offline             the manifest, and a second visit with no network
source "$(dirname "$0")/weblib.sh"
npmfolder=${1:?where the npm packages of the tests are}
shift
pageready "$npmfolder"
timeout 150 node "$(dirname "$0")/touch.js" "$WEB_DIST" "$@"
