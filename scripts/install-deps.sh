#!/usr/bin/env bash
# Installs what Orbivane needs from the system's packages, only where it is missing.
#   install-deps.sh play   build tools, SDL2 with its image library, FluidSynth, GL, the soundfont
#   install-deps.sh package  the game's, plus Debian's packaging tools (dpkg-dev)
#   install-deps.sh test   the above, plus GoogleTest, Google Benchmark, clang for the fuzzers,
#                          Xvfb, xdotool and ImageMagick for the tests in a real window,
#                          the typeface the glyph font is made from, the checkers of
#                          the package (lintian, appstreamcli, desktop-file-validate, man),
#                          and for the browser's build and its tests emscripten, node and
#                          Chromium (npm, which comes with node from elsewhere than
#                          Debian too, is scripts/web.sh's to install)
# With apt (Debian, Ubuntu) it installs the packages missing, saying one line
# per stage and keeping apt's own output in a log, which it names only when a
# stage fails. Without apt it installs nothing: it looks for each thing
# itself and names what is missing, to be installed with the system's own
# package manager. Either way it says nothing at all when everything is there.
# Runs as root, or through sudo for anyone else.
set -euo pipefail
mode=${1:-play}
case $mode in
  play) purpose="the game" ;;
  package) purpose="the game's package" ;;
  test) purpose="the game and its tests" ;;
  *) echo "usage: install-deps.sh [play|package|test]" >&2; exit 2 ;;
esac

has() { command -v "$1" >/dev/null 2>&1; }
module() { pkg-config --exists "$@" 2>/dev/null; }
# anyfile PATTERN...: true when a file matches one of the patterns.
anyfile() { local p; for p in "$@"; do compgen -G "$p" >/dev/null && return 0; done; return 1; }
# fuzzer: true when clang links a libFuzzer target.
fuzzer() {
  local dir status
  dir=$(mktemp -d)
  printf '%s\n' 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$dir/f.cpp"
  clang++ -fsanitize=fuzzer "$dir/f.cpp" -o "$dir/f" >/dev/null 2>&1
  status=$?
  rm -rf "$dir"
  return $status
}

# What is needed: "Debian's package|how to tell it is there|what it is". The
# checks serve systems without apt, where Debian's name is only a hint.
needs=(
  "build-essential|has c++ && has make|a C and C++ compiler and make"
  "cmake|has cmake|CMake 3.21 or newer"
  "pkg-config|has pkg-config|pkg-config"
  "libsdl2-dev|module 'sdl2 >= 2.0.18'|SDL 2.0.18 or newer with its headers"
  "libfluidsynth-dev|module 'fluidsynth >= 2.1'|FluidSynth 2.1 or newer with its headers (the synthesiser the music plays through)"
  "libsdl2-image-dev|module SDL2_image|SDL_image 2 with its headers"
  "libgl1-mesa-dev|module gl|OpenGL's headers and library"
  "libglu1-mesa-dev|module glu|GLU's headers and library"
  "libgl1-mesa-dri|anyfile '/usr/lib*/dri/*_dri.so' '/usr/lib/*/dri/*_dri.so'|Mesa's OpenGL drivers"
  "libfreetype-dev|module freetype2|FreeType 2 with its headers (for the font tool)"
  "fonts-dejavu-core|anyfile '/usr/share/fonts/*/DejaVuSans.ttf' '/usr/share/fonts/*/*/DejaVuSans.ttf'|DejaVu's fonts"
  "xfonts-base|anyfile '/usr/share/fonts/X11/misc/6x13*' '/usr/share/X11/fonts/misc/6x13*' '/usr/share/fonts/misc/6x13*'|X's basic bitmap fonts (for the message boxes)"
  "timgm6mb-soundfont|anyfile '/usr/share/sounds/sf2/*.sf[23]' '/usr/share/soundfonts/*.sf[23]' '/usr/share/sounds/sf3/*.sf[23]'|a General MIDI soundfont (for the music)"
)
if [ "$mode" != play ]; then
  needs+=(
    "dpkg-dev|has dpkg-shlibdeps && has dpkg-buildflags|Debian's packaging tools (dpkg-dev)"
    "file|has file|file (for dpkg-shlibdeps)"
  )
fi
if [ "$mode" = test ]; then
  needs+=(
    "lintian|has lintian|lintian"
    "appstream|has appstreamcli|appstreamcli"
    "desktop-file-utils|has desktop-file-validate|desktop-file-validate"
    "man-db|has man|man"
    "fonts-dejavu-extra|anyfile '/usr/share/fonts/*/DejaVuSansCondensed-Bold.ttf' '/usr/share/fonts/*/*/DejaVuSansCondensed-Bold.ttf'|DejaVu Sans Condensed Bold (the glyph font's typeface)"
    "libx11-dev|module x11|Xlib's headers"
    "libgtest-dev|module gtest|GoogleTest 1.12 or newer"
    "libgmock-dev|module gmock|GoogleMock"
    "libbenchmark-dev|module benchmark|Google Benchmark"
    "clang|has clang && has clang++|clang"
    "libclang-rt-dev|fuzzer|clang's libFuzzer runtime"
    "xvfb|has Xvfb|Xvfb"
    "xauth|has xauth|xauth"
    "x11-utils|has xwininfo && has xprop|xwininfo and xprop"
    "xdotool|has xdotool|xdotool"
    "imagemagick|has import && has convert && has compare|ImageMagick (import, convert, compare)"
    "gdb|has gdb|gdb"
    "strace|has strace|strace (a test watches a headless replay reach for no display and no sound)"
    "openssl|has openssl|openssl"
    "procps|has pgrep|pgrep (procps)"
    "openbox|has openbox|a small window manager (the fullscreen tests need one)"
    "unzip|has unzip|unzip (a test unpacks the Windows zip as a player would)"
    "locales|has localedef && anyfile '/usr/share/i18n/locales/de_DE'|the C library's locale sources (a test reads numbers in a German locale)"
    "emscripten|has emcc && has emcmake|emscripten (the game built for the browser)"
    "nodejs|has node|node (runs the browser's build in the tests, and their page driver)"
    "chromium|has chromium|Chromium (the page's tests, headless)"
    "libegl-mesa0|anyfile '/usr/lib/*/libEGL_mesa.so.0'|Mesa's EGL (the page's renderer test draws with Mesa behind Chromium's ANGLE)"
  )
fi

if ! has apt-get || ! has dpkg-query; then
  missing=()
  for n in "${needs[@]}"; do
    IFS='|' read -r package check what <<<"$n"
    eval "$check" || missing+=("$what (on Debian: $package)")
  done
  [ ${#missing[@]} -eq 0 ] && exit 0
  {
    echo "install-deps: this system has no apt, so nothing is installed. Missing for $purpose:"
    printf '  %s\n' "${missing[@]}"
    echo "Install them with the system's package manager, then run this again."
  } >&2
  exit 1
fi

packages=()
for n in "${needs[@]}"; do packages+=("${n%%|*}"); done
# One query for them all; "ii" is installed and configured.
installed=" $(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${packages[@]}" 2>/dev/null |
  awk '$1 == "ii" {printf "%s ", $2}' || true) "
missing=()
for p in "${packages[@]}"; do
  [[ $installed == *" $p "* ]] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || {
    echo "install-deps: ${#missing[@]} packages are missing; as root, run: apt-get install ${missing[*]}" >&2
    exit 1
  }
  sudo=sudo
fi

log=$(mktemp "${TMPDIR:-/tmp}/orbivane-install-deps.XXXXXX.log")
echo "packages missing: ${missing[*]}" >"$log"

# stage TEXT COMMAND...: one line for the stage, its time when done; apt's
# output goes to the log, which is named with its last lines on failure.
stage() {
  local text=$1 start=$SECONDS
  shift
  printf '%s... ' "$text"
  echo "=== $text: $*" >>"$log"
  if "$@" >>"$log" 2>&1 </dev/null; then
    echo "done in $((SECONDS - start)) s"
  else
    echo "FAILED after $((SECONDS - start)) s"
    echo "install-deps: apt's output is in $log; its last lines:" >&2
    tail -n 15 "$log" >&2
    exit 1
  fi
}

stage "updating the package lists" $sudo apt-get update
# A release that has no package of a name (an older one, another family) is
# told so, and the others are installed.
unknown=()
known=()
for p in "${missing[@]}"; do
  if apt-cache show --no-all-versions "$p" >/dev/null 2>&1; then known+=("$p"); else unknown+=("$p"); fi
done
if [ ${#unknown[@]} -gt 0 ]; then
  echo "install-deps: this release has no package named ${unknown[*]}; what each gives must come from elsewhere:" >&2
  for n in "${needs[@]}"; do
    IFS='|' read -r package check what <<<"$n"
    for p in "${unknown[@]}"; do [ "$p" = "$package" ] && echo "  $package: $what" >&2; done
  done
fi
if [ ${#known[@]} -gt 0 ]; then
  count="${#known[@]} packages"
  [ ${#known[@]} -eq 1 ] && count="1 package"
  stage "installing $count for $purpose" \
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${known[@]}"
fi
rm -f "$log"
