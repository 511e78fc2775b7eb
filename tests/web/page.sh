# The page in headless Chromium (page.js):
#   page.sh NPMFOLDER play          loads with no error, shows the menu's first
#                                   frame, scaled, and takes keys and clicks as the game
#   page.sh NPMFOLDER missingmodel  a copy of the page without ufo.obj: the error
#                                   box, then the menu
#   page.sh NPMFOLDER keys          in play, Left and Right move the plane, Right Ctrl fires
#   page.sh NPMFOLDER tickrate      in play, one tick per 14 ms of the browser's clock, within 0.5 %
#   page.sh NPMFOLDER zip           the zip unpacked into a folder named with a
#                                   space and accents, served from there and played
source "$(dirname "$0")/weblib.sh"
npmfolder=${1:?where the npm packages of the tests are}
pageready "$npmfolder"
what=${2:-play}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
folder=$WEB_DIST
case $what in
  play | keys | tickrate) ;;
  missingmodel)
    # The file's entry in the page's table of preloaded files named otherwise:
    # the game finds no ufo.obj.
    folder=$scratch/page
    cp -r "$WEB_DIST" "$folder"
    grep -q '"filename":"/ufo.obj"' "$folder/orbivane.js" || fail "orbivane.js names no /ufo.obj among its files"
    sed -i 's|"filename":"/ufo.obj"|"filename":"/ufo.obj.gone"|' "$folder/orbivane.js"
    ;;
  zip)
    command -v unzip >/dev/null || notool unzip
    zip=$(compgen -G "$WEB_DIST/../orbivane-*-web.zip" | head -n 1)
    [ -n "$zip" ] || skip "no zip beside $WEB_DIST (scripts/web.sh makes it)"
    folder="$scratch/Orbivane à l'été"
    mkdir -p "$folder"
    unzip -q "$zip" -d "$folder" || fail "$zip does not unpack"
    [ -f "$folder/index.html" ] || fail "$zip holds no index.html at its root"
    what=play
    ;;
  *) fail "no test named $what" ;;
esac
timeout 120 node "$(dirname "$0")/page.js" "$folder" "$what"
