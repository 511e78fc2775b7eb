# Spoiled files instead of missing ones: files the game may not read, folders
# where files should be, binary garbage, a 100 MB model, a model of a
# million faces, and files of one endless line. Each costs at most its error
# box; the game reaches its menu within the time reading takes, and closes
# cleanly.
source "$E2ELIB"
source "$(dirname "$E2ELIB")/errors.sh"
source "$(dirname "$0")/faultlib.sh"

# garbage BYTES: the same binary garbage on every run, so a failure can be replayed.
garbage() {
  openssl enc -aes-128-ctr -nosalt -pass pass:orbivane -pbkdf2 </dev/zero 2>/dev/null | head -c "$1"
}
nomaterials="error|could not find any materials in material file"

# 1. Files the game may not read. Root reads them anyway, so the game runs
#    as the unprivileged "nobody" when the test is root.
dir=$(fresh denied)
chmod 000 "$dir/plane.mtl" "$dir/ufo.obj"
if [ "$(id -u)" -eq 0 ]; then
  # "nobody" must reach the game and the box logger, and the build folder
  # may lie in a folder only root can enter (mktemp -d makes them so): they
  # run from copies in the scratch folder, which everyone may enter.
  mkdir -m 755 "$work/bin"
  cp "$ORBIVANE" "$BOXLIB" "$work/bin/"
  ORBIVANE=$work/bin/${ORBIVANE##*/} BOXLIB=$work/bin/${BOXLIB##*/} \
    check_start "$dir" title "error|could not open material file
error|could not open file" setpriv --reuid=65534 --regid=65534 --clear-groups
  echo "unreadable plane.mtl and ufo.obj: their two boxes, title in ${STARTMS} ms, clean exit"
elif [ -r "$dir/plane.mtl" ]; then
  echo "SKIP unreadable files: not root, and this user reads files without permission"
else
  check_start "$dir" title "error|could not open material file
error|could not open file"
  echo "unreadable plane.mtl and ufo.obj: their two boxes, title in ${STARTMS} ms, clean exit"
fi

# 2. Folders where files should be. A folder is no file to read: the model
#    files have the boxes of files that cannot be opened (the plane's comes
#    first, as the plane is built first), and music and icon are optional.
dir=$(fresh folders)
for name in ufo.mtl plane.obj music.mid ufoicon.ico; do
  rm "$dir/$name"
  mkdir "$dir/$name"
done
check_start "$dir" title "error|could not open file
error|could not open material file"
echo "folders for ufo.mtl, plane.obj, music.mid, ufoicon.ico: two boxes, title in ${STARTMS} ms, clean exit"

# 3. Binary garbage: a material file without a "Ka " line has its box; a
#    geometry file of garbage makes a model of whatever it happens to read.
dir=$(fresh garbage)
garbage 1048576 | tr -d 'K' >"$dir/ufo2.mtl"
garbage 1048576 >"$dir/plane.obj"
garbage 1048576 >"$dir/explosion.obj"
check_start "$dir" title "$nomaterials"
echo "garbage ufo2.mtl, plane.obj, explosion.obj: one box, title in ${STARTMS} ms, clean exit"
dir=$(fresh garbagefont)
garbage 1048576 >"$dir/myfont.obj"
check_start "$dir" window ""
echo "garbage myfont.obj: no box, window in ${STARTMS} ms, clean exit"

# 4. A 100 MB model: 6.5 million positions, read and bounded in full.
dir=$(fresh huge)
yes "v 1.5 -2.25 3.125" | head -c 104857600 >"$dir/mothership.obj"
check_start "$dir" title ""
echo "100 MB mothership.obj: title in ${STARTMS} ms, clean exit"

# 5. A model of a million faces, all on three positions and one normal.
dir=$(fresh million)
{
  cat "$ORBIVANE_ASSETS/bomb.obj" | grep -v '^f '
  grep -m1 '^usemtl ' "$ORBIVANE_ASSETS/bomb.obj"
  yes "f 1//1 2//1 3//1" | head -n 1000000
} >"$dir/bomb.obj"
check_start "$dir" title ""
echo "bomb.obj of a million faces: title in ${STARTMS} ms, clean exit"

# 6. Files of one line longer than a read takes: the plane's geometry 256 MB
#    of zero bytes (a sparse file, no line's end anywhere), the font's on
#    one line. Each is read in pieces, as any long line is, and gives next to
#    nothing; no box, but standard error names each file.
dir=$(fresh longlines)
rm "$dir/plane.obj"
truncate -s 256M "$dir/plane.obj"
tr '\n' ' ' <"$ORBIVANE_ASSETS/myfont.obj" >"$dir/myfont.obj"
check_start "$dir" window ""
for name in plane.obj myfont.obj; do
  grep -qxF "orbivane: a line of more than 2047 characters, read in pieces: $dir/$name" "$GAMELOG" ||
    fail "$name of one long line: standard error does not name it: $(cat "$GAMELOG")"
done
echo "plane.obj of 256 MB of zero bytes, myfont.obj on one line: no box, each named, window in ${STARTMS} ms, clean exit"
