# The game's install rule given an assets folder that holds, besides the
# game's files, stray ones (a model the game does not read, a backup, a
# note): the installed data folder holds the game's files and nothing else.
#   strayasset.sh RULE_PROJECT ASSETS SCRATCH FILE...
set -uo pipefail
rule=${1:?the install rule project} assets=${2:?the assets folder} scratch=${3:?a scratch folder}
shift 3
fail() { echo "FAIL: $*" >&2; exit 1; }
[ $# -gt 0 ] || fail "no game files named"
rm -rf "$scratch"
mkdir -p "$scratch/assets"
cp "$assets"/* "$scratch/assets/"
strays=(stray.obj stray.mtl plane.obj.orig notes.txt)
for f in "${strays[@]}"; do echo "not the game's" >"$scratch/assets/$f"; done
echo "installing the game's files from an assets folder with ${#strays[@]} stray files in it"
log=$scratch/install.log
if ! { cmake -S "$rule" -B "$scratch/build" -DASSETS="$scratch/assets" &&
       cmake --install "$scratch/build" --prefix "$scratch/prefix"; } >"$log" 2>&1; then
  cat "$log" >&2
  fail "the install rule failed"
fi
installed=$(cd "$scratch/prefix/data" && ls -A | LC_ALL=C sort)
wanted=$(printf '%s\n' "$@" | LC_ALL=C sort)
[ "$installed" = "$wanted" ] ||
  fail "installed: $(echo $installed); the game's files: $(echo $wanted)"
for f in "$@"; do
  cmp -s "$assets/$f" "$scratch/prefix/data/$f" || fail "$f was installed other than it is in assets/"
done
echo "installed the $# game files and none of the strays"
rm -rf "$scratch"
