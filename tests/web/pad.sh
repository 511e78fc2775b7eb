# A stand-in pad in the page, in headless Chromium (pad.js):
#   pad.sh NPMFOLDER after   the pad plugged into the running page plays the
#                            game through, is pulled out with Right held and
#                            plugged in again
#   pad.sh NPMFOLDER before  a pad there before the page loads plays
source "$(dirname "$0")/weblib.sh"
npmfolder=${1:?where the npm packages of the tests are}
pageready "$npmfolder"
timeout 120 node "$(dirname "$0")/pad.js" "$WEB_DIST" "${2:?after or before}"
