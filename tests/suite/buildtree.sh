#!/usr/bin/env bash
# Configures and builds one of the suite's other build folders; the tools'
# output goes to FOLDER/build.log, its last lines shown only on a failure.
#   buildtree.sh SOURCE FOLDER [CONFIGURE_OPTION...] -- [BUILD_OPTION...]
set -uo pipefail
source=$1 folder=$2
shift 2
configure=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do configure+=("$1"); shift; done
[ $# -gt 0 ] && shift
mkdir -p "$folder"
log=$folder/build.log
: >"$log"
if ! { cmake -S "$source" -B "$folder" "${configure[@]}" && cmake --build "$folder" "$@"; } >>"$log" 2>&1; then
  echo "FAILED: building $folder; the whole output is in $log; its last lines:" >&2
  tail -n 30 "$log" >&2
  exit 1
fi
echo "built $folder"
