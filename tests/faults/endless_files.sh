# Paths that never end or never answer: model and font files that are links
# to /dev/zero or /dev/urandom, and pipes that nobody writes to. Each is a
# file that cannot be opened: its error box, then the game reaches its window
# and menu as with any missing file, and closes cleanly.
source "$E2ELIB"
source "$(dirname "$E2ELIB")/errors.sh"
source "$(dirname "$0")/faultlib.sh"

# pipe PATH: a named pipe in place of the file at PATH.
pipe() { rm -f "$1" && mkfifo "$1"; }

# 1. Models: the plane's geometry endless zeros, the second saucer's
#    materials a pipe, the bomb's geometry endless random bytes. The boxes
#    come in the order the models are built.
dir=$(fresh endless)
ln -sf /dev/zero "$dir/plane.obj"
pipe "$dir/ufo2.mtl"
ln -sf /dev/urandom "$dir/bomb.obj"
check_start "$dir" title "error|could not open file
error|could not open material file
error|could not open file"
echo "plane.obj -> /dev/zero, ufo2.mtl a pipe, bomb.obj -> /dev/urandom: their three boxes, title in ${STARTMS} ms, clean exit"

# 2. The font's geometry a pipe: its box, and a window whose text is empty.
dir=$(fresh endlessfont)
pipe "$dir/myfont.obj"
check_start "$dir" window "error|could not open file"
echo "myfont.obj a pipe: its box, window in ${STARTMS} ms, clean exit"

# 3. The font's materials endless zeros.
dir=$(fresh endlessfontmtl)
ln -sf /dev/zero "$dir/myfont.mtl"
check_start "$dir" window "error|could not open material file"
echo "myfont.mtl -> /dev/zero: its box, window in ${STARTMS} ms, clean exit"
