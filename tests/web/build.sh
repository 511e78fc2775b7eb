# The test command's web build: scripts/web.sh with what the tests need
# (chromium), its output in build-web/web.log, shown when it fails. Where
# emscripten or chromium cannot be had, a skip with one line (status 77)
# instead, and the web tests then skip too.
root=$(cd "$(dirname "$0")/../.." && pwd)
if nice -n 19 bash "$root/scripts/web.sh" --deps-for-tests; then exit 0; fi
for tool in emcc emcmake chromium node; do
  if ! command -v $tool >/dev/null; then
    echo "SKIPPED: the browser's build and tests: $tool cannot be had here (scripts/web.sh could not install it)"
    exit 77
  fi
done
exit 1
