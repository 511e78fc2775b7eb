#!/usr/bin/env bash
# Writes the page's offline worker, FOLDER/sw.js, from its template beside
# this script: the list of every file the folder holds, and the name of the
# cache they are kept in, the game's version and a digest of the files, so
# that any new build is a new cache and the browser takes up the new worker.
#   bash writeworker.sh FOLDER VERSION
set -euo pipefail
folder=$1 version=$2
template=$(dirname "$0")/sw.js
rm -f "$folder/sw.js"
files=$(cd "$folder" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
digest=$(cd "$folder" && printf '%s\n' "$files" | tr '\n' '\0' | xargs -0 sha256sum | sha256sum | cut -c1-16)
# The folder itself as well, which a host serves as index.html.
list=$(printf '%s\n' "./" $files | sed 's/.*/  "&",/')
list=$list awk -v cache="orbivane-$version-$digest" \
  '$0 == "const files = [];" {print "const files = ["; print ENVIRON["list"]; print "];"; next}
   {gsub(/@CACHE@/, cache); print}' "$template" >"$folder/sw.js"
grep -q "orbivane-$version-$digest" "$folder/sw.js" || { echo "writeworker: $template names no @CACHE@" >&2; exit 1; }
