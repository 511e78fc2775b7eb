#!/usr/bin/env bash
# Draws the game's models into a PNG: runs modelshot in an Xvfb display of
# its own, then labels and compresses its picture with ImageMagick.
#   modelshot.sh <modelshot program> <assets folder> <out.png>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
xvfb="$here/../../tests/support/with-xvfb.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
bash "$xvfb" "$1" "$2" "$tmp/models.ppm" >"$tmp/labels.txt"
args=()
while read -r x y text; do
  args+=(-annotate "+$x+$y" "$text")
done <"$tmp/labels.txt"
convert "$tmp/models.ppm" -font DejaVu-Sans -pointsize 13 -fill white "${args[@]}" "$3"
