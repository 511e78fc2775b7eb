# Each of the 26 model files missing in turn, and the font's material file:
# each costs exactly its one "error" box, its name said on standard error,
# and the game still reaches its
# menu and closes cleanly. (The font's geometry, the icon and the music
# missing are the start-up test's.) Twenty-seven starts are long for one
# test, so the material files and the geometry files are two tests:
#   missing_files.sh BOXLOG_LIBRARY mtl|obj
source "$E2ELIB"
source "$(dirname "$E2ELIB")/errors.sh"
source "$(dirname "$0")/faultlib.sh"

models=(plane ufo ufodamaged ufo2 ufo3 ufo3damaged ufo4 ufo4damaged bomb mothership mothershipdamaged
        explosion missile)
case ${2:-} in
  mtl) names=("${models[@]/%/.mtl}" myfont.mtl) ;;
  obj) names=("${models[@]/%/.obj}") ;;
  *) fail "say which files go missing: mtl or obj" ;;
esac
dir=$(fresh missing)
for name in "${names[@]}"; do
  mv "$dir/$name" "$work/$name"
  case $name in
    *.mtl) box="error|could not open material file" ;;
    *.obj) box="error|could not open file" ;;
  esac
  # Without the font's materials no text is drawn: the window is the sign.
  check=title
  [ "$name" = myfont.mtl ] && check=window
  check_start "$dir" "$check" "$box"
  # The box keeps its words; standard error names the file.
  grep -qxF "orbivane: ${box#error|}: $dir/$name" "$GAMELOG" ||
    fail "$name missing: standard error does not name it: $(cat "$GAMELOG")"
  mv "$work/$name" "$dir/$name"
  echo "$name missing: one box, $check in ${STARTMS} ms, clean exit"
done
