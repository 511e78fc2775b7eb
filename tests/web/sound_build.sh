# Builds what the sound tests need, into one folder of the build:
#   packages/  js-synthesizer as the page's lock pins it (npm ci)
#   page/      the page's sound and music services built for the browser
#              (sound_page.js), with the music's worklet scripts, the
#              soundfont and the game's piece beside it, as the page has them
# Says in one line what could not be had, and leaves its part out: the
# tests that need it then skip.
#   bash sound_build.sh SOURCE BUILD OUT
set -u
source=$1 build=$2 out=$3
soundfont=/usr/share/sounds/sf2/TimGM6mb.sf2
mkdir -p "$out/packages" "$out/page"

echo "Installing the page's pinned js-synthesizer"
cp "$source/platform/web/page/package.json" "$source/platform/web/page/package-lock.json" "$out/packages/"
if ! command -v npm >/dev/null; then
    echo "no npm: js-synthesizer cannot be had"
elif ! (cd "$out/packages" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error >npm.log 2>&1); then
    echo "npm could not install js-synthesizer (see $out/packages/npm.log)"
    rm -rf "$out/packages/node_modules"
fi

rm -f "$out/page/sound_page.js"
if ! command -v emcc >/dev/null; then
    echo "no emcc: the page's sound is not built"
    exit 0
fi
echo "Building the page's sound and music services with emscripten"
cp "$source/assets/music.mid" "$out/page/music.mid"
(cd "$out/page" && emcc -std=c++17 -O1 -Wall -Wextra -I"$source" \
    "$source/tests/web/sound_page.cpp" "$source/platform/web/sound.cpp" "$source/platform/web/music.cpp" \
    "$source/platform/resources.cpp" "$build/platform/resources_table.cpp" \
    "$source/platform/regularfile.cpp" "$source/platform/posix_regularfile.cpp" \
    --preload-file music.mid -sEXIT_RUNTIME=0 -o sound_page.js) || exit 1
cp "$source/tests/web/sound_page.html" "$source/tests/web/sound_page_run.js" \
   "$source/platform/web/page/music-synth.js" "$source/platform/web/page/music-worklet.js" "$out/page/"
synthesizer=$out/packages/node_modules/js-synthesizer
if [ -d "$synthesizer" ]; then
    cp "$synthesizer/externals/libfluidsynth-2.4.6.js" "$synthesizer/dist/js-synthesizer.worklet.js" "$out/page/"
fi
if [ -f "$soundfont" ]; then cp "$soundfont" "$out/page/"; else echo "no $soundfont: the music has no soundfont"; fi
exit 0
