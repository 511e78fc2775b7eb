#!/usr/bin/env bash
# The page's benchmarks: builds the page (scripts/web.sh), the desktop game
# and the page's npm packages, says what each step measures and about how
# long it takes, and prints one table, each row with its target and "ok" or
# "short": the page's weight, its first frame in headless Chromium (online,
# and offline from its worker's cache), and its
# processor time per frame in play against the desktop game's in this run.
#   bash scripts/webbench.sh      (about a minute and a half once built)
# ORBIVANE_WEBBENCH_BUILD names the build folder (build-webbench by default);
# WEBBENCH_LAUNCHES (5) and WEBBENCH_SECONDS (20) set how many launches and
# how many seconds of play are measured; CHROMIUM names the browser.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORBIVANE_WEBBENCH_BUILD:-$root/build-webbench}
page=$root/dist/orbivane-web
launches=${WEBBENCH_LAUNCHES:-5}
seconds=${WEBBENCH_SECONDS:-20}
xvfb="$root/tests/support/with-xvfb.sh"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export vblank_mode=0
export CLK_TCK
CLK_TCK=$(getconf CLK_TCK)

ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
keys() { timeout 10 xdotool "$@" >/dev/null 2>&1 || true; }
swaps() { od -An -t u8 "$1" 2>/dev/null | tr -d ' ' || echo 0; }

# Inside an Xvfb of its own: the desktop game, every swap counted by the
# preloaded counter, played as the page is (Enter, Right Ctrl held, the
# plane swept side to side) for so many seconds. Prints one line: the game's
# processor seconds (all its threads, Mesa's llvmpipe among them), the X
# server's, the frames shown, and whether play went on to the end.
if [ "${1:-}" = "--desktop" ]; then
  count=$build/desktop-swaps
  : >"$count"
  cd "$root/assets"
  COUNTSWAPS_FILE=$count LD_PRELOAD=$build/countswaps.so "$build/shell/orbivane" >/dev/null 2>&1 &
  pid=$!
  w=""
  for _ in $(seq 400); do
    w=$(timeout 10 xdotool search --onlyvisible --name '^Orbivane$' 2>/dev/null | head -n1) || true
    [ -n "$w" ] && break
    kill -0 $pid 2>/dev/null || break
    sleep 0.05
  done
  line="- - - -"
  if [ -n "$w" ]; then
    sleep 1
    keys windowfocus --sync "$w" key Return keydown Control_R
    a=$(ticks $pid) x=$(ticks "$WITH_XVFB_PID") f=$(swaps "$count")
    for s in $(seq "$seconds"); do
      [ $((s % 4)) = 1 ] && keys keyup Left keydown Right
      [ $((s % 4)) = 3 ] && keys keyup Right keydown Left
      sleep 1
    done
    b=$(ticks $pid) y=$(ticks "$WITH_XVFB_PID") g=$(swaps "$count")
    keys keyup Left keyup Right keyup Control_R
    # The game screen shows the blue sky; the end screens are black.
    blue=$(import -window "$w" -crop 200x100+0+0 -resize 1x1\! -depth 8 txt:- 2>/dev/null |
      sed -n 's/.*#\(..\)\(..\)\(..\).*/\3/p' | tail -n1) || true
    inplay=$([ -n "$blue" ] && [ $((16#$blue)) -gt 40 ] && echo yes || echo no)
    line=$(awk -v a="$a" -v b="$b" -v x="$x" -v y="$y" -v hz="$CLK_TCK" -v f=$((g - f)) -v p="$inplay" \
      'BEGIN {printf "%.2f %.2f %d %s", (b - a) / hz, (y - x) / hz, f, p}')
  fi
  kill -TERM $pid 2>/dev/null || true
  for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.05; done
  kill -KILL $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
  echo "$line"
  exit 0
fi

began=$SECONDS
say() { printf 'webbench [%3d s]: %s\n' $((SECONDS - began)) "$*" >&2; }
mkdir -p "$build"

say "building the page with scripts/web.sh (about 20 s once SDL2 is cached)"
bash "$root/scripts/web.sh" >"$build/web.log" 2>&1 || { tail -n 20 "$build/web.log" >&2; exit 1; }
say "building the desktop game, release, in ${build#"$root"/} (a minute or two fresh, seconds after)"
bash "$root/scripts/install-deps.sh" test >/dev/null
# The build folder is the desktop game's CMake tree, and everything else the
# bench makes (npm's packages, its figures) goes inside it, where the source
# tree's checks know a build tree and look no further.
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DORBIVANE_TESTS=OFF -DORBIVANE_BENCH=OFF -DORBIVANE_TOOLS=OFF >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target orbivane >/dev/null
cc -O2 -shared -fPIC -o "$build/countswaps.so" "$root/bench/web/countswaps.c" -ldl
say "puppeteer-core, as tests/web/package-lock.json pins it, into ${build#"$root"/}/npm"
WEB_GAME=$root/build-web/game WEB_DIST=$page bash "$root/tests/web/npm.sh" "$build/npm" >/dev/null
export NODE_PATH=$build/npm/node_modules

# --- The page's weight ------------------------------------------------------
say "the page's weight: each file's bytes, and gzip -9's"
# weigh FILE...: the files' bytes and their gzip -9 sizes, summed.
weigh() {
  local bytes=0 packed=0 f
  for f in "$@"; do
    [ -f "$f" ] || { echo "- -"; return; }
    bytes=$((bytes + $(stat -c %s "$f")))
    packed=$((packed + $(gzip -9 -c "$f" | wc -c)))
  done
  echo "$bytes $packed"
}
first=("$page"/index.html "$page"/orbivane.js "$page"/orbivane.wasm "$page"/orbivane.data "$page"/favicon.ico
  "$page"/buttons.js "$page"/touch.js "$page"/offline.js)
music=("$page"/music-synth.js "$page"/music-worklet.js "$page"/js-synthesizer.worklet.js "$page"/libfluidsynth-*.js
  "$page"/*.sf2)
read -r firstbytes firstpacked <<<"$(weigh "${first[@]}")"
read -r allbytes allpacked <<<"$(weigh "${first[@]}" "${music[@]}")"
# Before the soundfont was cut to the game's piece: the whole one in its place.
read -r wholebytes wholepacked <<<"$(weigh "${first[@]}" "${music[@]/#*.sf2/${WEBBENCH_WHOLE_SOUNDFONT:-/usr/share/sounds/sf2/TimGM6mb.sf2}}")"

# --- The first frame --------------------------------------------------------
say "the first frame: headless Chromium launched $launches times on cores 0 and 1 (taskset), about 3 s each"
timeout 300 taskset -c 0,1 node "$root/bench/web/page.js" "$page" firstframe "$launches" \
  >"$build/webbench-firstframe.txt" 2>&1 || true
median() { sort -n | awk '{v[NR] = $1} END {if (NR) printf "%d", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
launchms=$(awk '/^firstframe / {print $2}' "$build/webbench-firstframe.txt" | median)
navms=$(awk '/^firstframe / {print $3}' "$build/webbench-firstframe.txt" | median)
measured=$(grep -c '^firstframe ' "$build/webbench-firstframe.txt" || true)
say "the first frame offline: the page kept by its worker, then loaded with no network, $launches times"
timeout 600 taskset -c 0,1 node "$root/bench/web/page.js" "$page" offline "$launches" >"$build/webbench-offline.txt" 2>&1 || true
offlinems=$(awk '/^offline / {print $2}' "$build/webbench-offline.txt" | median)

# --- Processor time per frame in play ---------------------------------------
# play RASTERISER and floor RASTERISER: their figures as one line, or nothing.
play() {
  say "the page in play on $1: Enter, fire held, the plane swept, $seconds s (about $((seconds + 5)) s)"
  WEBBENCH_RASTERISER=$1 timeout 300 node "$root/bench/web/page.js" "$page" play "$seconds" \
    2>"$build/webbench-play-$1.err" | awk '/^play / {print $2, $3, $4, $5, $6, $7}' || true
}
floor() {
  say "Chromium's floor on $1: bench/web/floor.html, a WebGL canvas cleared with one triangle each frame, $seconds s"
  WEBBENCH_RASTERISER=$1 timeout 300 node "$root/bench/web/page.js" - floor "$seconds" \
    2>"$build/webbench-floor-$1.err" | awk '/^floor / {print $2, $3, $4, $5}' || true
}
read -r pagecpu pageframes pagestate pagescale gpucpu renderercpu <<<"$(play mesa)"
read -r floorcpu floorframes floorgpu _ <<<"$(floor mesa)"
read -r cppagecpu cppageframes _ _ cpgpucpu _ <<<"$(play mesa-composed)"
read -r sspagecpu sspageframes _ _ ssgpucpu _ <<<"$(play swiftshader)"
read -r ssfloorcpu ssfloorframes ssfloorgpu _ <<<"$(floor swiftshader)"
say "the desktop game in an Xvfb of its own, played the same way, $seconds s (about $((seconds + 3)) s)"
read -r deskcpu xcpu deskframes deskinplay <<<"$(timeout 300 bash "$xvfb" bash "$0" --desktop 2>/dev/null)" || true

# Verdicts. A figure that could not be measured is short of its target.
num() { [[ "${1:-}" =~ ^[-+]?[0-9]+(\.[0-9]+)?$ ]]; }
atmost() { num "$1" && awk -v x="$1" -v l="$2" 'BEGIN {exit !(x <= l)}' && echo ok || echo short; }
firstmb=$(awk -v a="${firstpacked:--}" 'BEGIN {printf "%.3f", a / 1e6}')
num "${firstpacked:-}" || firstmb=-
allmb=$(num "${allpacked:-}" && awk -v a="$allpacked" 'BEGIN {printf "%.3f", a / 1e6}' || echo -)
# ms per frame of processor time: seconds * 1000 / frames.
perframe() { num "${1:-}" && num "${2:-}" && [ "$2" -gt 0 ] && awk -v c="$1" -v f="$2" 'BEGIN {printf "%.2f", c * 1000 / f}' || echo -; }
# ofdesk MS: a page's milliseconds a frame against the desktop's, to two places, or "-".
ofdesk() { num "$1" && num "$deskms" && awk -v a="$1" -v b="$deskms" 'BEGIN {printf "%.2f", a / b}' || echo -; }
fps() { num "${1:-}" && awk -v f="$1" -v s="$seconds" 'BEGIN {printf "%.0f", f / s}' || echo -; }
pagems=$(perframe "${pagecpu:-}" "${pageframes:-}")
deskms=$(perframe "${deskcpu:-}" "${deskframes:-}")
xms=$(perframe "${xcpu:-}" "${deskframes:-}")
gpums=$(perframe "${gpucpu:-}" "${pageframes:-}")
rendererms=$(perframe "${renderercpu:-}" "${pageframes:-}")
floorms=$(perframe "${floorcpu:-}" "${floorframes:-}")
floorgpums=$(perframe "${floorgpu:-}" "${floorframes:-}")
cppagems=$(perframe "${cppagecpu:-}" "${cppageframes:-}")
cpgpums=$(perframe "${cpgpucpu:-}" "${cppageframes:-}")
cpratio=$(ofdesk "$cppagems")
sspagems=$(perframe "${sspagecpu:-}" "${sspageframes:-}")
ssgpums=$(perframe "${ssgpucpu:-}" "${sspageframes:-}")
ssfloorms=$(perframe "${ssfloorcpu:-}" "${ssfloorframes:-}")
ssfloorgpums=$(perframe "${ssfloorgpu:-}" "${ssfloorframes:-}")
ssratio=$(ofdesk "$sspagems")
ratio=$(ofdesk "$pagems")
launchs=$(num "${launchms:-}" && awk -v m="$launchms" 'BEGIN {printf "%.2f", m / 1000}' || echo -)
navs=$(num "${navms:-}" && awk -v m="$navms" 'BEGIN {printf "%.2f", m / 1000}' || echo -)
offlines=$(num "${offlinems:-}" && awk -v m="$offlinems" 'BEGIN {printf "%.2f", m / 1000}' || echo -)
notes=""
[ "${pagescale:-}" = 1.00 ] || notes="$notes; the page's canvas stood at scale ${pagescale:-?}"
[ "${pagestate:-}" = 1 ] || notes="$notes; the page's play had ended (state ${pagestate:-?})"
[ "${deskinplay:-}" = yes ] || notes="$notes; the desktop's play had ended"

say "done"
printf '\n%-44s %-34s %-22s %s\n' "measure" "figure" "target" "result"
printf '%-44s %-34s %-22s %s\n' "--------------------------------------------" "----------------------------------" \
  "----------------------" "-----"
row() { printf '%-44s %-34s %-22s %s\n' "$1" "$2" "$3" "$4"; }
row "page to its first frame, gzip -9" "${firstpacked:--} bytes (${firstbytes:--} raw)" "<= 1 MB (10^6 bytes)" \
  "$(atmost "$firstmb" 1)"
row "page with its music, gzip -9" "${allpacked:--} bytes (${allbytes:--} raw)" "<= 1.5 MB (1.5*10^6)" "$(atmost "$allmb" 1.5)"
row "  before the soundfont's cut, gzip -9" "${wholepacked:--} bytes (${wholebytes:--} raw)" "(reported)" "-"
row "navigation to first frame, 2 cores" "${navs} s (median of ${measured:-0})" "<= 1.5 s" "$(atmost "$navs" 1.5)"
row "navigation to first frame, offline, 2 cores" "${offlines} s (median of $(grep -c '^offline ' \
  "$build/webbench-offline.txt" || true))" "(reported)" "-"
row "launch to first frame, 2 cores" "${launchs} s (median of ${measured:-0})" "<= 1.5 s" "$(atmost "$launchs" 1.5)"
row "CPU per frame in play, desktop (llvmpipe)" "${deskms} ms ($(fps "${deskframes:-}") frames/s, 1.00x)" "(the base)" "-"
row "CPU per frame in play, X server for it" "${xms} ms (not in the base)" "(reported)" "-"
row "CPU per frame in play, page (llvmpipe)" "${pagems} ms ($(fps "${pageframes:-}") frames/s, ${ratio}x)" \
  "<= 2x desktop" "$(atmost "$ratio" 2)"
row "  of which Chromium's GPU process" "${gpums} ms (llvmpipe drawing)" "(reported)" "-"
row "  of which its renderers" "${rendererms} ms (wasm and WebGL calls)" "(reported)" "-"
row "CPU per frame, Chromium's floor page" "${floorms} ms ($(fps "${floorframes:-}") frames/s, GPU ${floorgpums})" \
  "(reported)" "-"
row "CPU per frame in play, page composed on GL" "${cppagems} ms ($(fps "${cppageframes:-}") frames/s, ${cpratio}x)" \
  "(reported)" "-"
row "  of which Chromium's GPU process" "${cpgpums} ms (drawing and composing)" "(reported)" "-"
row "CPU per frame in play, page (swiftshader)" "${sspagems} ms ($(fps "${sspageframes:-}") frames/s, ${ssratio}x)" \
  "(reported)" "-"
row "  of which Chromium's GPU process" "${ssgpums} ms (SwiftShader drawing)" "(reported)" "-"
row "CPU per frame, floor page (swiftshader)" "${ssfloorms} ms ($(fps "${ssfloorframes:-}") frames/s, GPU ${ssfloorgpums})" \
  "(reported)" "-"
echo
echo "The page's sizes are of the files as dist/orbivane-web/ holds them, each compressed alone; the"
echo "first frame is timed from before Chromium starts (launch) and from the page's navigation to the"
echo "console's 'orbivane: first frame shown', Chromium under taskset -c 0,1. Play's processor time is"
echo "every Chromium process's (browser, renderers, GPU) over $seconds s of play, the canvas at its own size"
echo "(792 by 571, as the desktop's window), against the desktop game's own (all threads, Mesa's"
echo "llvmpipe among them, vblank_mode=0) over the same play; frames are Module.framesshown() and the"
echo "desktop's swaps. Both draw in software with the same rasteriser, Chromium's WebGL on Mesa's"
echo "llvmpipe behind ANGLE standing in for a GPU, the page composed by Chromium in software, as the"
echo "desktop's picture is put on the screen by the X server, outside the base${notes}. Composed on"
echo "llvmpipe as well, and on Chromium's own SwiftShader, what a machine without a GPU gets, are"
echo "reported beside it. The floor page clears a WebGL canvas of the same size"
echo "and draws one triangle each frame: what Chromium spends on a frame of next to nothing."
echo "Launch lines: $build/webbench-firstframe.txt"
