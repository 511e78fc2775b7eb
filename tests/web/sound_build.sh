# Builds what the sound tests need, into one folder of the build:
#   packages/  js-synthesizer as the page's lock pins it (npm ci)
#   page/      the page's sound and music services built for the browser
#              (sound_page.js), with the game's piece, and beside them the
#              music's files as the web build puts them there
#              (platform/web/sound.cmake, built in files/), the soundfont
#              cut by SFCUT, the build's own
# Says in one line what could not be had, and leaves its part out: the
# tests that need it then skip.
#   bash sound_build.sh SOURCE BUILD OUT SFCUT
set -u
source=$1 build=$2 out=$3 sfcut=$4
mkdir -p "$out/page"

# The music's files, as the web build puts them beside its page.
echo "Installing the page's pinned js-synthesizer and putting the music's files beside the page"
rm -rf "$out/packages"
if ! command -v npm >/dev/null; then
    echo "no npm: js-synthesizer cannot be had"
elif ! cmake -S "$source/tests/web/soundpage" -B "$out/files" -DPAGE="$out/page" -DORBIVANE_HOST_SFCUT="$sfcut" \
        >"$out/files.log" 2>&1 ||
        ! cmake --build "$out/files" >>"$out/files.log" 2>&1; then
    echo "the music's files could not be had, js-synthesizer or the soundfont (see $out/files.log)"
else
    ln -s "$out/files/web-page-packages" "$out/packages"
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
cp "$source/tests/web/sound_page.html" "$source/tests/web/sound_page_run.js" "$out/page/"
exit 0
